/*
 * Adds walking, searching and assembling to representation objects whose data their stored bases
 * keep. The walks hold a position between calls: each Next moves it, S_FALSE marks the end, and a
 * reset starts again. Pairs and geometries are walked over the same graphics but with separate
 * positions, so the two can be interleaved. The adding methods fill a new item completely before
 * it joins its list.
 */
#include <set>

#include "model/cim/representations.stored.h"
#include "model/cim/symbols.h"
#include "model/older/geometry.h"
#include "model/older/representations.stored.h"
#include "model/runtime/Behaviour.h"

namespace host {
namespace {

class Rule : public model::Stored<IRepresentationRule> {
    HRESULT GetAttributesID(IUnknown* object, int32_t* id) override {
        const auto attributes = Query<IGraphicAttributes>(object);
        return attributes ? attributes->get_ID(id) : E_INVALIDARG;
    }
};

// The position starts at 0, so Next works without a Reset before it. The count is read again at
// each call, so overrides added during a walk are still reached.
class OverrideWalk : public model::Stored<IEnumFieldOverride> {
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

    HRESULT Next(IFieldOverride** item) override {
        // Clears the result first, so the caller finds null at the end of the walk.
        RETURN_IF_FAILED(HandOut(Ref<IFieldOverride>(), item));
        return m_next < FieldOverrideCount() ? get_FieldOverride(m_next++, item) : S_FALSE;
    }

    int32_t m_next = 0;
};

class GraphicWalks : public model::Stored<IRepresentationGraphics> {
    HRESULT ResetPairs() override {
        m_nextPair = 0;
        return S_OK;
    }

    HRESULT NextPair(IGeometry** geometry, IRepresentationRule** rule) override {
        // Checked before NextGraphic moves the position; otherwise a call with a missing pointer
        // would use up a graphic.
        if (!geometry || !rule) return E_POINTER;
        const auto graphic = NextGraphic(m_nextPair);
        // A graphic without geometry or rule still counts as a pair, with null in that place. The
        // return value, not the geometry, tells the end.
        HandOut(graphic ? graphic->Geometry() : nullptr, geometry);
        HandOut(graphic ? graphic->Rule() : nullptr, rule);
        return graphic ? S_OK : S_FALSE;
    }

    HRESULT ResetGeometries() override {
        m_nextGeometry = 0;
        // The seen geometries must go together with the position, or a second walk would pass over
        // all that the first one returned.
        m_seen.clear();
        return S_OK;
    }

    HRESULT NextGeometry(IGeometry** geometry) override {
        RETURN_IF_FAILED(HandOut(Ref<IGeometry>(), geometry));
        while (const auto graphic = NextGraphic(m_nextGeometry)) {
            const auto candidate = graphic->Geometry();
            // Gives each geometry object once. For graphics with geometries A, none, A, this walk
            // returns A and then S_FALSE, while NextPair returns three pairs.
            if (candidate && m_seen.insert(Identity(candidate)).second) return HandOut(candidate, geometry);
        }
        return S_FALSE;
    }

    // Steps over null entries, so null means only that the graphics are used up. The caller's own
    // position is moved, past the graphic that is returned.
    Ref<IRepresentationGraphic> NextGraphic(int32_t& position) {
        while (position < GraphicCount())
            if (const auto graphic = Graphic(position++)) return graphic;
        return nullptr;
    }

    int32_t m_nextPair = 0;
    int32_t m_nextGeometry = 0;
    std::set<IUnknown*> m_seen;
};

class MarkerGeometry : public model::Stored<IRepresentationMarkerGeometry> {
    // Graphics without geometry are left out. When nothing was collected the caller gets null, not
    // an empty bag, and so must test the pointer.
    HRESULT MakeGeometry(IGeometry** geometry) override {
        const auto bag = Create<GeometryBag, IGeometryBag>();
        if (!bag) return E_FAIL;
        for (const auto& graphic : As<IRepresentationGraphics>()->Graphics())
            if (graphic && graphic->Geometry()) bag->AddMember(graphic->Geometry());
        return HandOut(bag->MemberCount() > 0 ? bag : nullptr, geometry);
    }
};

// The item is attached last, so a failed creation leaves the rule as it was.
class ConvertedRule : public model::Stored<IMERepresentationRule> {
    HRESULT AddFieldOverride(TextView fieldName, const GUID& classInterface,
                             ICIMPrimitiveOverride* primitiveOverride) override {
        const auto item = Create<MEFieldOverride>();
        if (!item) return E_FAIL;
        item->SetFieldName(fieldName);
        item->SetClassInterface(classInterface);
        item->SetOverride(primitiveOverride);
        return AddOverride(item);
    }
};

class MappingTable : public model::Stored<IAttributeMappings> {
    HRESULT AddAttributeMapping(int32_t attributesID, int32_t index, TextView primitiveName,
                                TextView propertyName, const GUID& classInterface) override {
        const auto mapping = Create<AttributeMapping>();
        if (!mapping) return E_FAIL;
        mapping->SetAttributesID(attributesID);
        mapping->SetAttributeIndex(index);
        mapping->SetPrimitiveName(primitiveName);
        mapping->SetPropertyName(propertyName);
        mapping->SetClassInterface(classInterface);
        return AddMapping(mapping);
    }

    // The first mapping with both the ID and the index wins, so a later duplicate is never found.
    // Without a match the call returns E_FAIL and leaves the three results untouched.
    HRESULT FindAttributeMapping(int32_t attributesID, int32_t index, BSTR* primitiveName, BSTR* propertyName,
                                 GUID* classInterface) override {
        if (!primitiveName || !propertyName || !classInterface) return E_POINTER;
        for (const auto& mapping : Mappings()) {
            if (!mapping || mapping->AttributesID() != attributesID || mapping->AttributeIndex() != index)
                continue;
            mapping->get_PrimitiveName(primitiveName);
            mapping->get_PropertyName(propertyName);
            return mapping->get_ClassInterface(classInterface);
        }
        return E_FAIL;
    }
};

const model::Behaviour<Rule> kRule;
const model::Behaviour<OverrideWalk> kOverrideWalk;
const model::Behaviour<GraphicWalks> kGraphicWalks;
const model::Behaviour<MarkerGeometry> kMarkerGeometry;
const model::Behaviour<ConvertedRule> kConvertedRule;
const model::Behaviour<MappingTable> kMappingTable;

}  // namespace
}  // namespace host
