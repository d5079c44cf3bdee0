#pragma once

#include "com/Variant.h"
#include "platform/mapping/PrimitiveProperties.h"

struct IAttributeMappings;
struct IGraphicAttributes;
struct IRepresentationRule;

namespace mapweave {

// The numbers of the attributes that more than one step reads.
namespace attribute {
enum Stroke { kStrokeWidth, kStrokeCap, kStrokeJoin, kStrokeColor };
enum SolidFill { kFillColor };
enum Gradient { kFirstColor, kSecondColor, kMethod, kInterval, kGradientSize, kAlgorithm, kGradientAngle };
enum Marker { kDrawing = 1, kMarkerSize, kMarkerRotation, kRotateClockwise };
}  // namespace attribute

// The value of a graphic attribute. Numbers and flags stand in for each other; anything else reads as 0.
class Attribute {
public:
    // Empty when `attributes` is none or has no such attribute.
    Attribute(IUnknown* attributes, int32_t index);
    explicit Attribute(Variant value) : m_value(std::move(value)) {}

    const Variant& Value() const { return m_value; }
    double Real() const;
    double NotNegative() const { return Real() < 0 ? 0 : Real(); }
    int32_t Integer() const;
    VARIANT_BOOL Flag() const;

    template <class I>
    Ref<I> Object() const {
        return Query<I>(m_value.AsObject());
    }

private:
    bool IsNumber() const;

    Variant m_value;
};

// What the conversion of every part of one rule needs to know.
struct RuleWalk {
    IRepresentationRule* rule = nullptr;
    IAttributeMappings* mappings = nullptr;  // without it, primitives get no names and no mappings
    bool polygon = false;
};

// One set of graphic attributes on its way into one CIM primitive. It remembers which attribute went to which
// property, so that a field override of the attribute can later become one of the property.
class MappedAttributes {
public:
    MappedAttributes() = default;
    MappedAttributes(const RuleWalk& walk, IUnknown* attributes, int32_t subIndex = 0);

    bool ForPolygons() const { return m_walk.polygon; }

    Attribute Read(int32_t index) const { return {m_attributes, index}; }

    // Reads the attribute and notes its mapping.
    Attribute Map(int32_t index, const Mirel::PrimitiveProperty& property);

    // Names the finished primitive and records the mappings.
    template <class Primitive>
    void Register(const Primitive& primitive) const {
        if (!m_walk.mappings) return;
        primitive->SetPrimitiveName(PrimitiveName());
        RecordMappings(PrimitiveName());
    }

    // For attributes that went into a primitive named after another set.
    void RecordMappings(TextView primitiveName) const;

    String PrimitiveName() const;

private:
    RuleWalk m_walk;
    IUnknown* m_attributes = nullptr;
    int32_t m_id = 0;
    int32_t m_subIndex = 0;
    std::vector<std::pair<int32_t, Mirel::PrimitiveProperty>> m_mapped;
};

}  // namespace mapweave
