#include "platform/mapping/Renderers.h"

#include <algorithm>

#include "com/Creation.h"
#include "model/cim/data.h"
#include "model/cim/effects.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/core/basics.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/renderers.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/Symbols.h"

olvanCIMClassificationMethod Mirel::GetCIMClassificationMethod(IUID* method) {
    using enum olvanCIMClassificationMethod;
    constexpr std::pair<GUID, olvanCIMClassificationMethod> kMethods[] = {
        {GUID_EqualIntervalMethod, EqualInterval},         {GUID_DefinedIntervalMethod, DefinedInterval},
        {GUID_GeometricIntervalMethod, GeometricInterval}, {GUID_QuantileMethod, Quantile},
        {GUID_NaturalBreaksMethod, NaturalBreaks},         {GUID_StandardDeviationMethod, StandardDeviation},
    };
    const auto identity = Query<IClassIdentity>(method);
    for (const auto& [id, known] : kMethods) {
        if (identity && identity->Guid() == id) return known;
    }
    return Manual;
}

namespace RendererUtil {

std::optional<String> NormalizeDecimalSeparator10(TextView value) {
    String normalized = ReplaceAll(value, u",", u".");
    if (normalized == value || !ParseDouble(normalized)) return {};
    return normalized;
}

std::vector<Ref<ICIMSymbolReference>> SymbolsOf(ICIMRenderer* renderer) {
    const auto content = Query<ICIMRendererGroups>(renderer);
    const auto symbols = content ? content->GetSymbols() : nullptr;
    return symbols ? symbols->Items() : std::vector<Ref<ICIMSymbolReference>>();
}

bool HasPolygonSymbol(ICIMRenderer* renderer) {
    return std::ranges::any_of(SymbolsOf(renderer), [](ICIMSymbolReference* reference) {
        return Answers<ICIMPolygonSymbol>(reference->Symbol());
    });
}

void ConvertPolygonSymbolsToMeshSymbols(ICIMRenderer* renderer) {
    for (const auto& reference : SymbolsOf(renderer)) {
        const auto polygon = Query<ICIMPolygonSymbol>(reference->Symbol());
        const auto mesh = polygon ? Create<CIMMeshSymbol>() : nullptr;
        if (!mesh) continue;
        mesh->SetEffects(polygon->Effects());
        mesh->SetSymbolLayers(polygon->SymbolLayers());
        mesh->SetUseRealWorldSymbolSizes(polygon->UseRealWorldSymbolSizes());
        reference->SetSymbol(mesh);
    }
}

void ConvertPolygonSymbolsToMeshSymbols(CIMMapType mapType, ICIMLayerDefinition* layer) {
    const auto rendered = Query<ICIMRenderedLayer>(layer);
    if (!rendered || mapType == CIMMapType::Map || rendered->Draped()) return;
    const auto connection = Mirel::GetDataConnectionFromDataElement(layer);
    const auto features = Query<IFeatureClass>(connection ? connection->Source() : nullptr);
    if (features && features->ShapeType() == olvanGeometryType::MultiPatch) {
        ConvertPolygonSymbolsToMeshSymbols(rendered->Renderer());
    }
}

}  // namespace RendererUtil

void FeatureLayerUtil::InitializeSizeLegendChartRenderer(ICIMChartRenderer* renderer) {
    const auto size = renderer ? renderer->SizeInfo() : nullptr;
    if (!size) return;
    const String field = size->SizeField();
    const auto fields = renderer->Fields();
    renderer->SetSizeLegendHeading(field.empty() && fields ? Join(fields->Items(), u" + ") : field);
}
