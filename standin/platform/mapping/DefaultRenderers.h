#pragma once

#include "com/Unknown.h"

struct ICIMMap;
struct ICIMRenderer;
struct ICIMRepository;
struct IFeatureClass;
struct IMELayer;
struct IPropertySet;
enum class CIMMapType : int32_t;

enum class olvanBasemap { None, Present };
enum class olvanSceneLayerType { Draped, InSpace };

namespace LayerUtil {

// Only a feature layer can stand in space.
olvanSceneLayerType GetSceneLayerType(IMELayer* layer);

// A map has a basemap when its lowest layer is one.
olvanBasemap GetBasemapInfo(ICIMRepository* repository, ICIMMap* map);

}  // namespace LayerUtil

namespace FeatureLayerUtil {

// The value of the property "type" that asks for a renderer with one symbol.
inline constexpr int32_t kSimpleRendererType = 1;

// Draws every feature alike, in grey, as suits the shapes of the class. Null without a feature class.
Ref<ICIMRenderer> CreateFeatureRenderer(IFeatureClass* features);

// The same for a layer of a map: a basemap shows through its areas, and multipatches in space get a mesh
// symbol. Null when the properties ask for another type of renderer.
Ref<ICIMRenderer> CreateFeatureRenderer(IFeatureClass* features, IPropertySet* properties,
                                        olvanBasemap basemap, CIMMapType mapType,
                                        olvanSceneLayerType layerType);

}  // namespace FeatureLayerUtil
