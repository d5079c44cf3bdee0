/*
 * Turns the WMS and WMTS entries of a web map into layers. For WMS, a factory makes the service's
 * whole layer, and its sub-layer tree is then taken down and built again from the lists in the
 * JSON. Names lead to descriptions through an index that ignores case, and the descriptions are
 * what new sub-layers are made from. Visibility is set after the rebuild, as it needs the new
 * sub-layers. WMTS has no such tree: its settings go onto one layer, which then connects.
 */
#include <algorithm>

#include "framework/ObjectConverter.h"
#include "model/older/data.h"
#include "model/older/maps.h"
#include "model/older/service_access.h"
#include "model/older/services.h"
#include "platform/webmap/LayerSearch.h"
#include "platform/webmap/Words.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"
#include "webmap/LayerTrees.h"

// WMS and WMTS layers.
namespace mapweave {
namespace {

constexpr int32_t kJpeg = 1;
constexpr int32_t kPng8 = 4;
constexpr webforms::Word<int32_t> kImageFormats[] = {
    {u"png8", kPng8}, {u"png24", 5}, {u"png32", 13}, {u"jpg", kJpeg}};

using SubLayerIndex = std::map<String, Ref<ILayer>, LessNoCase>;

// Sub-layers past the depth are not converted, nor indexed.
void IndexWMSSubLayers(ILayer* parent, SubLayerIndex& index, LayerHolders& holders) {
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    for (const auto& child : ChildrenOf(parent)) {
        // The holder is noted for each child, named or not, so that ShowAbove can later go up from
        // any sub-layer in the index.
        holders.Note(parent, child);
        IndexWMSSubLayers(child, index, holders);
        const auto description = WMSDescriptionOf(child);
        // Set after the child's own sub-layers, so a group wins over a layer of the same name
        // within it. Among siblings of one name, the last wins.
        if (description && !description->Name().empty()) index[description->Name()] = child;
    }
}

// One for each element of the list, null where the service has no such layer. Without a list, the layer's
// own.
std::vector<Ref<IWMSLayerDescription>> WantedDescriptions(ILayer* layer, IJSONArray* list) {
    // The place in this vector matters: element i of the list stays at i even when it is null,
    // because RebuildSubLayers reads the style for it at the same i.
    std::vector<Ref<IWMSLayerDescription>> wanted;
    if (!list) {
        for (const auto& child : ChildrenOf(layer)) wanted.push_back(WMSDescriptionOf(child));
        return wanted;
    }
    SubLayerIndex offered;
    LayerHolders holders(layer);
    IndexWMSSubLayers(layer, offered, holders);
    for (const Variant& element : json::ElementsOf(list)) {
        // An element is either the name itself or an object with a "name".
        const auto found = offered.find(
            element.AsText().value_or(json::TextOf(Query<IJSONObject>(element.AsObject()), u"name")));
        wanted.push_back(found == offered.end() ? nullptr : WMSDescriptionOf(found->second));
    }
    return wanted;
}

// A name that matches none of the styles leaves the sub-layer with the style it has. The
// description must not be null.
void SelectStyle(ILayer* subLayer, IWMSLayerDescription* description, TextView name) {
    const auto styled = Query<IWMSSublayerStyle>(subLayer);
    if (!styled || name.empty()) return;
    const auto styles = description->Styles();
    const auto style =
        std::ranges::find_if(styles, [&](const auto& s) { return s && EqualsNoCase(s->Name(), name); });
    if (style != styles.end()) styled->SetSelectedStyle(*style);
}

// The layer and all within it.
size_t CountWithin(ILayer* layer) {
    size_t count = 0;
    ForEachLayer({Ref<ILayer>(layer)}, true, [&](ILayer*) { ++count; });
    return count;
}

// Whether it left out some that the list names again, once those made again pass what they may.
bool RebuildSubLayers(ILayer* layer, IJSONArray* list, IJSONArray* styles, bool visible) {
    const auto wms = Query<IWMSMapLayer>(layer);
    // The descriptions are collected before RemoveAllLayers, since they are found through the
    // sub-layers that it removes.
    const auto wanted = WantedDescriptions(layer, list);
    // With nothing to build from, such as an empty list or one whose names are all unknown, the
    // tree stays as the service gave it.
    if (!wms || std::ranges::none_of(wanted, [](const auto& found) { return found != nullptr; })) return false;

    Query<ICompositeLayer>(layer)->RemoveAllLayers();
    // Compared by address only. The references in "wanted" keep the descriptions alive for the
    // whole loop, so an address can't come to stand for another one.
    std::unordered_set<IUnknown*> made;  // the descriptions
    size_t madeAgain = 0;
    bool leftOut = false;
    // Goes backwards because a group takes a new layer at its bottom, and the last in the list is
    // the topmost. For a, b, c the order of adding is c, b, a. The index is signed so that it can
    // pass below 0 and end the loop.
    for (auto i = static_cast<int32_t>(wanted.size()) - 1; i >= 0; --i) {
        if (!wanted[i]) continue;
        const bool again = !made.insert(Identity(wanted[i])).second;
        // The check comes before the making, so the last group let through may pass the limit.
        // Were the limit 100 with 90 made again so far, a group of 30 would still be made, and the
        // next repeat left out. The first use of a description never counts.
        if (again && madeAgain >= limits::kRepeatedSublayers) {
            leftOut = true;
            continue;
        }
        auto subLayer = wms->CreateSublayer(wanted[i]);
        if (!subLayer) subLayer = wms->CreateGroupSublayer(wanted[i]);
        // A repeated group costs as much as all it holds, so the whole tree is counted and not
        // just its top.
        if (again) madeAgain += CountWithin(subLayer);
        SetLayerVisibility(subLayer, visible);
        AddToGroup(layer, subLayer);
        SelectStyle(subLayer, wanted[i], json::TextAt(styles, i));
    }
    return leftOut;
}

void ShowSubLayers(ILayer* layer, IJSONArray* names) {
    SubLayerIndex index;
    LayerHolders holders(layer);
    // The index must be built anew here, as the sub-layers found by RebuildSubLayers are no longer
    // in the layer.
    IndexWMSSubLayers(layer, index, holders);
    // A name listed again finds the same sub-layer, and all within it was switched on the first time.
    std::unordered_set<IUnknown*> shown;
    for (int32_t i = 0; i < json::CountOf(names); ++i) {
        const auto found = index.find(json::TextAt(names, i));
        if (found == index.end() || !shown.insert(Identity(found->second)).second) continue;
        SetLayerVisibility(found->second, true);
        // With both lists every sub-layer was made hidden, its holders too, and a sub-layer within
        // a hidden group would not be drawn.
        holders.ShowAbove(found->second);
    }
}

// Whether it left out some sub-layers that the lists name again.
bool ApplySubLayers(IJSONObject* json, ILayer* layer) {
    const auto all = json::ArrayOf(json, u"layers");
    const auto visible = json::ArrayOf(json, u"visibleLayers");
    // With both lists, all are made hidden and the visible ones then switched on: "layers" a, b
    // with "visibleLayers" b shows only b. With one list or none, all that is made is visible.
    const bool leftOut =
        RebuildSubLayers(layer, all ? all : visible, json::ArrayOf(json, u"styles"), !(all && visible));
    if (all && visible) ShowSubLayers(layer, visible);
    return leftOut;
}

void ApplyImageOptions(IJSONObject* json, ILayer* layer) {
    const auto image = Query<IServiceImageFormat>(layer);
    // A format outside the table becomes png8, while a missing one leaves the layer's own.
    if (const String format = json::TextOf(json, u"format"); image && !format.empty())
        image->SetImageFormat(FindWord(kImageFormats, format).value_or(kPng8));

    // Asked of the layer after the format is set, so a JPEG that the service chose counts too.
    // JPEG has no transparency, whatever the flag says.
    const bool opaque = image && image->ImageFormat() == kJpeg;
    if (const auto wms = Query<IWMSServiceLayer>(layer))
        wms->SetTransparentBackground(!opaque && json::FlagOf(json, u"transparentBackground").value_or(true));
}

Ref<IPropertySet> ReadDimensions(IJSONArray* json) {
    const auto dimensions = json ? Create<PropertySet>() : nullptr;
    if (!dimensions) return nullptr;
    for (const auto& dimension : json::ObjectsOf(json)) {
        if (dimension)
            dimensions->SetProperty(json::TextOf(dimension, u"name"),
                                    Variant(json::TextOf(dimension, u"value")));
    }
    return dimensions;
}

}  // namespace

HRESULT JSONDeserializerWebMap::ToWMSLayer(IJSONObject* json, Ref<ILayer>& layer) {
    const String url = json::TextOf(json, u"url");
    if (url.empty()) return E_FAIL;
    // Parameters are to follow the address, so "wms" becomes "wms?", while "wms?map=a" stays.
    const String serviceURL = Contains(url, u"?") ? url : url + u'?';
    const auto name = Create<WMSConnectionName>();
    const auto connection = PrepareConnectionProperties(serviceURL);
    const auto factory = Create<WMSLayerFactory>();
    if (!name || !connection || !factory) return E_FAIL;
    connection->SetProperty(u"URL", Variant(serviceURL));
    if (const String version = json::TextOf(json, u"version"); !version.empty())
        connection->SetProperty(u"version", Variant(version));
    name->SetConnectionProperties(connection);

    VARIANT_BOOL canCreate = VARIANT_FALSE;
    // A failed call returns its own error. A call that works but answers no ends in E_FAIL below.
    RETURN_IF_FAILED(factory->CanCreate(name, &canCreate));
    if (!canCreate) return E_FAIL;
    layer = FirstOf(factory->CreateLayers(name));
    if (!layer) return FailForUrl(strings::ServiceLayerFailed, url);

    // Leaving out repeats is only a warning, and the layer is still converted. The URL may carry
    // secrets in its query, so they are removed from the message.
    if (ApplySubLayers(json, layer)) Warn(strings::SublayersLeftOut, ServiceUtilities::WithoutSecrets(url));
    ApplyImageOptions(json, layer);
    return InitCommonLayerProperties(json, layer);
}

HRESULT JSONDeserializerWebMap::ToWMTSLayer(IJSONObject* json, Ref<ILayer>& layer) {
    const String url = json::TextOf(json, u"url");
    if (url.empty() && json->HasMember(u"tileMatrixSet")) return Fail(strings::MissingUrl);
    const auto wmts = Create<WMTSLayer>();
    const auto name = Create<WMTSConnectionName>();
    const auto connection = PrepareConnectionProperties(url);
    if (!wmts || !name || !connection) return E_FAIL;
    connection->SetProperty(u"URL", Variant(url));
    connection->SetProperty(u"LAYERNAME", Variant(TextOrAlternative(json, u"layer", u"layerIdentifier")));
    name->SetConnectionProperties(connection);

    wmts->SetStyle(json::TextOf(json, u"style"));
    wmts->SetTileMatrixSet(json::TextOf(json, u"tileMatrixSet"));
    wmts->SetImageFormat(json::TextOf(json, u"format"));
    wmts->SetDimensions(ReadDimensions(json::ArrayOf(json, u"dimensions")));
    // The caller's layer is set only once the connection is made, so a failure leaves it as it
    // was.
    if (FAILED(wmts->Connect(Query<IName>(name)))) return FailForUrl(strings::ServiceLayerFailed, url);
    layer = Query<ILayer>(wmts);
    return S_OK;
}

}  // namespace mapweave
