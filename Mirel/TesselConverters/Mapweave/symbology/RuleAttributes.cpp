/*
 * Reads graphic attributes as numbers, flags or objects, and notes which CIM property each one
 * feeds. A builder calls Map while it fills a primitive and Register once that is done; only then
 * do the noted pairs reach the rule's mappings, where field overrides look them up.
 */
#include "symbology/RuleAttributes.h"

#include "com/Format.h"
#include "model/cim/representations.h"
#include "model/older/representations.h"

namespace mapweave {

Attribute::Attribute(IUnknown* attributes, int32_t index) {
    if (const auto values = Query<IGraphicAttributes>(attributes)) m_value = values->Value(index);
}

bool Attribute::IsNumber() const {
    return m_value.HoldsInteger() || m_value.HoldsReal() || m_value.vt == VT_BOOL;
}

double Attribute::Real() const {
    return IsNumber() ? m_value.ToDouble().value_or(0) : 0;
}

int32_t Attribute::Integer() const {
    return IsNumber() ? m_value.ToLong().value_or(0) : 0;
}

VARIANT_BOOL Attribute::Flag() const {
    // A stored flag is returned unchanged, while a number such as 2 becomes true.
    return m_value.vt == VT_BOOL ? VARIANT_BOOL(m_value.integer) : ToFlag(Real() != 0);
}

MappedAttributes::MappedAttributes(const RuleWalk& walk, IUnknown* attributes, int32_t subIndex)
    : m_walk(walk),
      m_attributes(attributes),
      m_id(walk.rule->GetAttributesID(attributes)),
      m_subIndex(subIndex) {}

Attribute MappedAttributes::Map(int32_t index, const Mirel::PrimitiveProperty& property) {
    m_mapped.emplace_back(index, property);
    return Read(index);
}

String MappedAttributes::PrimitiveName() const {
    // Set 3 with sub-index 1 gives "3.1", which keeps several primitives made from one set apart.
    return Format(u"%d.%d", m_id, m_subIndex);
}

void MappedAttributes::RecordMappings(TextView primitiveName) const {
    if (!m_walk.mappings) return;
    for (const auto& [index, property] : m_mapped)
        m_walk.mappings->AddAttributeMapping(m_id, index, primitiveName, property.name, property.iid);
}

}  // namespace mapweave
