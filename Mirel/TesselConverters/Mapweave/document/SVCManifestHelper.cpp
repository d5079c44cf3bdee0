/*
 * Narrows a map's layers down to one pair of scales and stores it in a service description.
 * UpdateServiceScales reads the server type from the first parameter, finds the first property set
 * of the description and the first map among the parameters, and lets WriteScales replace the two
 * properties. If the type is not listed, or a piece is absent, the description stays unchanged and
 * the answer is S_OK.
 */
#include "document/SVCManifestHelper.h"

#include <algorithm>

#include "model/core/basics.h"
#include "model/core/manifests.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

namespace mapweave {
namespace {

constexpr int32_t kServerTypesWithScales[] = {0, 1, 3, 5, 6, 8};
// Negative, because 0 is a value that a layer can really have.
constexpr double kNoScale = -1.0;

Ref<IPropertySet> FirstPropertySetOf(IServiceManifest* description) {
    const auto items = description->ItemList();
    const auto item = items && items->Count() > 0 ? items->Item(0) : nullptr;
    const auto details = item ? item->ItemDetails() : nullptr;
    return details ? details->PropertySet() : nullptr;
}

Ref<IMap> FindMap(IServiceParameters* parameters) {
    for (int32_t i = 0; i < parameters->Count(); ++i) {
        if (const auto map = Query<IMap>(parameters->Item(i).AsObject())) return map;
    }
    return nullptr;
}

// To a layer 0 means no limit, but here it is compared like any other scale.
void WriteScales(IEnumLayer* layers, IPropertySet* properties) {
    // Keeps the largest minimum scale and the smallest maximum scale. Layers with 50000 to 1000
    // and 20000 to 5000 give 50000 and 1000, the range that covers both.
    double minimum = kNoScale;
    double maximum = kNoScale;
    for (const auto& layer : layers->Items()) {
        if (!layer) continue;
        if (minimum < 0 || layer->MinimumScale() > minimum) minimum = layer->MinimumScale();
        if (maximum < 0 || layer->MaximumScale() < maximum) maximum = layer->MaximumScale();
    }
    properties->RemoveProperty(u"minScale");
    properties->RemoveProperty(u"maxScale");
    properties->SetProperty(u"minScale", Variant(minimum));
    properties->SetProperty(u"maxScale", Variant(maximum));
}

}  // namespace

HRESULT SVCManifestHelper::UpdateServiceScales(IServiceManifest* description,
                                               IServiceParameters* parameters) {
    if (!description || !parameters) return E_INVALIDARG;
    return Guarded([&] {
        const Variant serverType = parameters->Item(0);
        // The type must be an integer variant; anything else is an error, unlike an integer that
        // is not in the list.
        if (serverType.vt != VT_I2 && serverType.vt != VT_I4 && serverType.vt != VT_I8) return E_FAIL;
        if (std::ranges::count(kServerTypesWithScales, serverType.integer) == 0) return S_OK;

        const auto properties = FirstPropertySetOf(description);
        const auto map = properties ? FindMap(parameters) : nullptr;
        if (const auto layers = map ? map->EnumerateLayers(ILayer::kIID, true) : nullptr)
            WriteScales(layers, properties);
        return S_OK;
    });
}

}  // namespace mapweave
