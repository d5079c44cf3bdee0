#pragma once

#include "com/Unknown.h"

struct ICIMRenderer;
struct IFeatureClass;

namespace FeatureLayerUtil {

// Draws every feature alike, in grey, as suits the shapes of the class. Null without a feature class.
Ref<ICIMRenderer> CreateFeatureRenderer(IFeatureClass* features);

}  // namespace FeatureLayerUtil
