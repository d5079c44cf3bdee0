/*
 * Turns the JSON of a Bing, OpenStreetMap or URL-template layer into tile properties and a kind
 * number, then connects a layer with the two. ToTiledLayerProperties picks the branch by the
 * type's text and applies the culture to whatever came of it. ConnectTiledLayer takes both results
 * and either hands back a named layer or puts the failure into words with AddError. S_FALSE means,
 * without a message, that there are no tile settings to go on with.
 */
#include "model/older/service_access.h"
#include "model/older/services.h"
#include "platform/webmap/Words.h"
#include "strings/webmaps.h"
#include "webmap/JSONDeserializerWebMap.h"

// Tile services that a web map names by their type alone, or by a URL template.
namespace mapweave {
namespace {

// The numbers overlap with the kinds below: 0 is both BingMapsRoad and OpenStreetMap, 1 both
// BingMapsAerial and a template. A kind therefore means something only together with the
// properties it was returned with.
constexpr webforms::Word<int32_t> kBingKinds[] = {
    {u"BingMapsAerial", 1}, {u"BingMapsRoad", 0}, {u"BingMapsHybrid", 2}};
constexpr int32_t kOpenStreetMapKind = 0;
constexpr int32_t kTemplateKind = 1;

constexpr TextView kSubdomain = u"{subdomain}";

Ref<ITileProperties> CreateOpenStreetMapProperties(IJSONObject* json) {
    const auto settings = Create<WebTileProperties, ITileSettings>();
    // Credits count only beside a url. Without one the new object is returned as it was created.
    if (const String url = json::TextOf(json, u"url"); settings && !url.empty()) {
        settings->SetURLTemplate(url);
        settings->SetCredits(json::TextOf(json, u"credits"));
    }
    return Query<ITileProperties>(settings);
}

// The texts of Bing tell a refused key from a service that cannot be reached; the others have no key.
StringID ConnectionFailure(TextView type, ITileProperties* properties, int32_t kind) {
    if (EqualsNoCase(type, u"OpenStreetMap")) return strings::OpenStreetMapConnectionFailed;
    if (EqualsNoCase(type, u"WebTiledLayer")) return strings::WebTiledConnectionFailed;
    return properties->IsAuthenticated(kind) ? strings::BingConnectionFailed
                                             : strings::BingAuthenticationFailed;
}

// Replaces the first placeholder, in any case of letters, with the first entry:
// "{Subdomain}.tiles/{level}" with ["a", "b"] becomes "a.tiles/{level}". Without a placeholder or
// entries the template comes back unchanged.
String WithFirstSubdomain(String urlTemplate, IJSONArray* subDomains) {
    const size_t place = FindNoCase(urlTemplate, kSubdomain);
    if (place != String::npos && json::CountOf(subDomains) > 0)
        urlTemplate.replace(place, kSubdomain.size(), json::TextAt(subDomains, 0));
    return urlTemplate;
}

}  // namespace

// For a type that matches no branch, properties and kind stay as the caller passed them, so both
// should come in empty.
HRESULT JSONDeserializerWebMap::ToTiledLayerProperties(IJSONObject* json, TextView type,
                                                       Ref<ITileProperties>& properties, int32_t& kind) {
    if (const auto bingKind = FindWord(kBingKinds, type)) {
        properties = CreateBingProperties(json);
        kind = *bingKind;
    } else if (EqualsNoCase(type, u"OpenStreetMap")) {
        properties = CreateOpenStreetMapProperties(json);
        kind = kOpenStreetMapKind;
    } else if (EqualsNoCase(type, u"WebTiledLayer")) {
        // A failure leaves before kind is set. S_FALSE is no failure: it goes on to the test of
        // the settings below.
        RETURN_IF_FAILED(CreateTemplateProperties(json, properties));
        kind = kTemplateKind;
    }
    const auto settings = Query<ITileSettings>(properties);
    if (!settings) return S_FALSE;
    if (const String culture = json::TextOf(json, u"culture"); !culture.empty())
        settings->SetCulture(culture);
    return S_OK;
}

Ref<ITileProperties> JSONDeserializerWebMap::CreateBingProperties(IJSONObject* json) const {
    // A token wins over a key. GetTokenAndReferer is asked only when both are empty, and may then
    // replace the referer from the JSON too.
    String key = json::TextOf(json, u"token");
    if (key.empty()) key = json::TextOf(json, u"key");
    String referer = json::TextOf(json, u"referer");

    const auto settings = Create<BingTileProperties, ITileSettings>();
    if (settings && (!key.empty() || GetTokenAndReferer(u"BING", key, referer))) {
        settings->SetAccessKey(key);
        settings->SetReferer(referer);
    }
    // Properties without a key are still returned. The missing key shows later, when
    // ConnectTiledLayer picks its message by IsAuthenticated.
    return Query<ITileProperties>(settings);
}

HRESULT JSONDeserializerWebMap::CreateTemplateProperties(IJSONObject* json,
                                                         Ref<ITileProperties>& properties) {
    const String urlTemplate = TextOrAlternative(json, u"urlTemplate", u"templateUrl");
    if (urlTemplate.empty()) return AddError(u"'urlTemplate' parameter missing for WebTiledLayer.", false);
    const auto settings = Create<WebTileProperties, ITileSettings>();
    if (!settings) return S_FALSE;
    settings->SetID(json::TextOf(json, u"id"));
    settings->SetCredits(json::TextOf(json, u"credits"));
    settings->SetURLTemplate(WithFirstSubdomain(urlTemplate, json::ArrayOf(json, u"subDomains")));

    // The tile information is optional: if it cannot be read, the settings keep the tiling scheme
    // they have and the layer goes on.
    if (Ref<ICacheInfo> scheme; SUCCEEDED(ToICacheInfo(json::ObjectOf(json, u"tileInfo"), scheme.Put())))
        Query<ITilingSchemeHolder>(settings)->SetTilingScheme(scheme);
    properties = Query<ITileProperties>(settings);
    return S_OK;
}

HRESULT JSONDeserializerWebMap::ConnectTiledLayer(IJSONObject* json, ITileProperties* properties,
                                                  int32_t kind, Ref<ILayer>& layer) {
    const auto tiled = Create<TiledWebLayer>();
    if (!tiled) return E_FAIL;
    if (const HRESULT result = tiled->Connect(properties, kind); FAILED(result)) {
        // The type is read from the JSON again because kind alone cannot tell the services apart.
        String text = LoadText(ConnectionFailure(json::TextOf(json, u"type"), properties, kind));
        // The host may know why, such as a token that the service wants.
        const auto settings = Query<ITileSettings>(properties);
        if (const String why =
                ServiceUtilities::TakeConnectionFault(settings ? settings->URLTemplate() : String());
            !why.empty())
            text += u" " + why;
        AddError(text, false);
        // The caller gets the code of Connect, not that of AddError, and its layer is left
        // untouched.
        return result;
    }
    layer = Query<ILayer>(tiled);
    SetDrawingMode(layer);
    const String title = json::TextOf(json, u"title");
    // A layer without a title is named by its type, such as "OpenStreetMap".
    return layer->SetName(title.empty() ? json::TextOf(json, u"type") : title);
}

}  // namespace mapweave
