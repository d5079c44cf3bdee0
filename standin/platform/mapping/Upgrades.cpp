/*
 * Reads version numbers from text and adapts definitions in place, both those from newer releases
 * and those from older ones.
 */
#include "platform/mapping/Upgrades.h"

#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "platform/mapping/Maps.h"

using RepositoryUtil::DocumentVersionInfo;

DocumentVersionInfo DocumentVersionInfo::Create(TextView version, int32_t build) {
    std::vector<String> parts = Split(version, u".");
    // Pads a short version with empty parts, so that both reads below are in range, and drops any
    // third part.
    parts.resize(2);
    return {ParseInteger(parts[0]).value_or(0), ParseInteger(parts[1]).value_or(0), build};
}

void RepositoryUtil::FixForForwardCompatibility(ICIMDefinition* definition) {
    const auto map = Query<ICIMMap>(definition);
    if (map && map->MapType() > CIMMapType::Globe) map->SetMapType(CIMMapType::Map);
    const auto layer = Query<ICIMLayerDefinition>(definition);
    if (layer && layer->Role() > MapLayerRole::BasemapReference) layer->SetRole(MapLayerRole::Operational);
}

void CIMOverriders::Run(ICIMDefinition* definition, const DocumentVersionInfo& written) {
    constexpr DocumentVersionInfo kFirstWithNamedSources{2};
    // Versions compare by major, then minor, then build, the order of the members: 1.9 is older,
    // 2.0 is not.
    if (written < kFirstWithNamedSources) {
        MapAndSceneUtil::UpdateAllElevationSourceNameAndIDs(Query<ICIMMapDefinition>(definition));
    }
}
