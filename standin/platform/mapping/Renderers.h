#pragma once

#include <optional>

#include "model/cim/renderers.h"

struct ICIMLayerDefinition;
struct IUID;
enum class CIMMapType : int32_t;

// CIM renderers. Null is allowed for every object.
namespace Mirel {

// Manual for no identifier and for an unknown one.
olvanCIMClassificationMethod GetCIMClassificationMethod(IUID* method);

}  // namespace Mirel

namespace RendererUtil {

// The number with a point for its decimal comma; nothing for any other text.
std::optional<String> NormalizeDecimalSeparator10(TextView value);

std::vector<Ref<ICIMSymbolReference>> SymbolsOf(ICIMRenderer* renderer);

bool HasPolygonSymbol(ICIMRenderer* renderer);
void ConvertPolygonSymbolsToMeshSymbols(ICIMRenderer* renderer);

// Only for a layer of multipatches that is not draped, in a scene or a globe.
void ConvertPolygonSymbolsToMeshSymbols(CIMMapType mapType, ICIMLayerDefinition* layer);

}  // namespace RendererUtil

namespace FeatureLayerUtil {

// Charts that vary in size get a heading that says with what: the size field, or else the sum of the fields.
void InitializeSizeLegendChartRenderer(ICIMChartRenderer* renderer);

}  // namespace FeatureLayerUtil
