#pragma once

#include "model/older/layers.h"

struct ICIMDataConnection;
struct ICIMDisplayTableDefinition;
struct ICIMFeatureLayerDefinition;
struct ICIMMap;
struct ICIMRepository;
struct IStandaloneTable;
struct ITable;
struct ITimeData;

namespace ExtensionHelper {

// The extensions of a layer or table that answer I, in their order.
template <class I>
std::vector<Ref<I>> FindExtensions(IUnknown* owner) {
    std::vector<Ref<I>> found;
    const auto extensions = Query<ILayerExtensions>(owner);
    if (!extensions) return found;
    for (const auto& extension : extensions->Extensions()) {
        if (auto wanted = Query<I>(extension)) found.push_back(std::move(wanted));
    }
    return found;
}

template <class I>
Ref<I> FindExtension(IUnknown* owner) {
    const auto found = FindExtensions<I>(owner);
    return found.empty() ? nullptr : found.front();
}

inline constexpr int32_t kNoServiceID = -1;

int32_t GetServiceLayerID(ILayer* layer);
int32_t GetServiceTableID(IStandaloneTable* table);

}  // namespace ExtensionHelper

namespace FeatureLayerUtil {

// Both are false without a feature class.
bool HasZ(IFeatureClass* features);
bool IsLocationReferencingFeatureClass(IFeatureClass* features);

}  // namespace FeatureLayerUtil

namespace ResultUtil {

bool IsLayerDataBeingEdited(ILayer* layer);

}  // namespace ResultUtil

namespace MapAndSceneUtil {

// Notes in the map that it has content of the kind that the key names; false when it knew that already.
bool SetMapContext(ICIMMap* map, TextView key);

}  // namespace MapAndSceneUtil

namespace Mirel {

// `current` when the table has such a field. Else a text field with "name" in its name, any text field, or
// any field but the shape; `current` again for a table that has none of these.
String GetDefaultDisplayField(TextView current, ITable* table);

// Both, each in parentheses; when one is empty, the other as it is.
String CombineWhereClause(TextView first, TextView second);

// Copies the time settings into a CIM layer or standalone table; S_FALSE when there are none.
HRESULT InitTimeDefinitions(ITimeData* time, IUnknown* definition);

// Gives the stored layer or table a metadata record of its name, description and credits. S_FALSE when it has
// nothing to say beyond its name.
HRESULT ImportLayerOrStandaloneTableMetadata(IUnknown* definition, ICIMRepository* repository);

// A multipatch layer without data has no symbols to make templates from, so it gets one that is empty.
void SetDummyMultipatchTemplate(ICIMFeatureLayerDefinition* layer);

// Of a CIM feature layer, raster layer or standalone table; null for any other definition.
Ref<ICIMDisplayTableDefinition> GetDisplayTableFromLayer(IUnknown* definition);
Ref<ICIMDataConnection> GetDataConnectionFromDataElement(IUnknown* definition);

// As in "FeatureService"; that of a join is its source table's. Empty for a connection without a workspace.
String GetWorkspaceFactoryTypeFromDataConnection(ICIMDataConnection* connection);

}  // namespace Mirel
