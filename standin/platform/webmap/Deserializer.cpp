/*
 * Reads parts of a web map's JSON into model objects: colors, symbols, cache schemes, time
 * settings and common layer properties. Problems are gathered as messages, each tagged with the
 * layer on top of a name stack, so a caller brackets the reading of a layer with PushLayerName and
 * PopLayerName. The conversion properties may carry credentials, from which the token and referer
 * of a service are later looked up.
 */
#include "platform/webmap/Deserializer.h"

#include <algorithm>
#include <cmath>

#include "com/Numbers.h"
#include "model/core/net.h"
#include "model/older/layers.h"
#include "model/older/service_access.h"
#include "platform/json/Members.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Files.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/ServiceUrls.h"
#include "platform/webmap/SymbolForms.h"

namespace {

constexpr webforms::Word<olvanUnits> kUnits[] = {
    {u"inches", olvanUnits::Inches},
    {u"points", olvanUnits::Points},
    {u"feet", olvanUnits::Feet},
    {u"yards", olvanUnits::Yards},
    {u"miles", olvanUnits::Miles},
    {u"nauticalMiles", olvanUnits::NauticalMiles},
    {u"millimeters", olvanUnits::Millimeters},
    {u"centimeters", olvanUnits::Centimeters},
    {u"meters", olvanUnits::Meters},
    {u"kilometers", olvanUnits::Kilometers},
    {u"decimalDegrees", olvanUnits::DecimalDegrees},
    {u"decimeters", olvanUnits::Decimeters},
};

// DateOf reads only members of an object, so the element is wrapped in one to be read by the same
// rules.
std::optional<double> DateAt(IJSONArray* array, int32_t index) {
    const auto holder = Create<JSONObject>();
    holder->SetMember(u"date", array->GetValue(index));
    return json::DateOf(holder, u"date");
}

}  // namespace

JSONDeserializerCarto::JSONDeserializerCarto() : m_geometryJSONConverter(Create<JSONGeometryConverter>()) {}

void JSONDeserializerCarto::SetConversionProperties(IPropertySet* properties) {
    m_conversionProperties = properties;
    const Variant credentials = properties ? properties->GetProperty(u"Credentials") : Variant();
    // Properties without a credentials set leave the earlier credentials in force; only
    // ClearUrlCredentials drops them.
    if (const auto given = Query<IPropertySet>(credentials.AsObject())) m_credentials = given;
}

void JSONDeserializerCarto::ClearUrlCredentials() {
    m_credentials = nullptr;
}

HRESULT JSONDeserializerCarto::ToIColor(IJSONArray* json, IColor** color) const {
    RETURN_IF_FAILED(HandOut(webforms::ReadColor(json), color));
    return *color ? S_OK : E_INVALIDARG;
}

// Missing sizes keep the defaults of CacheInfo, and scales that are not numbers are skipped; only
// a missing object is an error.
HRESULT JSONDeserializerCarto::ToICacheInfo(IJSONObject* json, ICacheInfo** info) const {
    RETURN_IF_FAILED(HandOut(Ref<ICacheInfo>(), info));
    if (!json) return E_INVALIDARG;
    const auto scheme = Create<CacheInfo>();
    if (const auto width = json::LongOf(json, u"tileWidth")) scheme->SetTileWidth(*width);
    if (const auto height = json::LongOf(json, u"tileHeight")) scheme->SetTileHeight(*height);
    scheme->SetOrigin(Query<IPoint>(
        m_geometryJSONConverter->ReadGeometry(json::ObjectOf(json, u"origin"), olvanGeometryType::Point)));
    for (const Variant& scale : json::ElementsOf(json::ArrayOf(json, u"scales"))) {
        if (const auto value = scale.ToDouble()) scheme->AddScale(*value);
    }
    return HandOut(scheme, info);
}

HRESULT JSONDeserializerCarto::ToISymbol(IJSONObject* json, ISymbol** symbol) {
    RETURN_IF_FAILED(HandOut(webforms::ReadSymbol(json), symbol));
    // A missing object fails without a message, while one that cannot be read adds an error and
    // returns its E_FAIL.
    if (!json) return E_INVALIDARG;
    return *symbol ? S_OK : AddError(u"A symbol has no known 'type', or no readable picture.", false);
}

HRESULT JSONDeserializerCarto::GetErrorMessageCount(int32_t* count) const {
    return HandOut(static_cast<int32_t>(m_messages.size()), count);
}

HRESULT JSONDeserializerCarto::GetErrorMessage(int32_t index, BSTR* message) const {
    // The output is emptied first, so a bad index still leaves the caller a defined value.
    RETURN_IF_FAILED(HandOut(TextView(), message));
    if (index < 0 || index >= std::ssize(m_messages)) return E_INVALIDARG;
    return HandOut(m_messages[index].text, message);
}

HRESULT JSONDeserializerCarto::GetErrorMessages(TextView separator, bool withLayerNames,
                                                BSTR* messages) const {
    std::vector<String> lines;
    for (const auto& [text, layerName] : m_messages)
        lines.push_back(withLayerNames && !layerName.empty() ? layerName + u": " + text : text);
    return HandOut(Join(lines, separator), messages);
}

// Two different dates make a range, put in order if reversed: 200 and 100 give 100 to 200. Equal
// dates, or just one that can be read, make a point in time; none gives null.
Ref<IUnknown> JSONDeserializerCarto::GetTimeValue(IJSONArray* json) {
    if (!json) return nullptr;
    const auto start = DateAt(json, 0);
    const auto end = DateAt(json, 1);
    if (start && end && start != end)
        return TesselTimeHelpers::CreateTimeRange(std::min(*start, *end), std::max(*start, *end));
    return start || end ? TesselTimeHelpers::CreateTimePoint(start ? *start : *end) : nullptr;
}

olvanUnits JSONDeserializerCarto::ConvertStringUnit(TextView text) {
    return FindWord(kUnits, text).value_or(olvanUnits::Unknown);
}

// Field names are taken over only if the feature class has them, and in its spelling; others leave
// the setting as it was.
HRESULT JSONDeserializerCarto::SetupTimeInfo(ITimeData* time, IJSONObject* json, IFeatureClass* features) {
    if (!time || !json || !features) return E_INVALIDARG;
    const auto copyField = [&](TextView member, HRESULT (ITimeData::*set)(TextView)) {
        const String field = GdbCoreUtil::FieldNameIn(features, json::TextOf(json, member));
        if (!field.empty()) (time->*set)(field);
    };
    copyField(u"startField", &ITimeData::SetStartTimeField);
    copyField(u"endField", &ITimeData::SetEndTimeField);
    copyField(u"trackField", &ITimeData::SetTrackIDField);
    if (const auto interval = json::DoubleOf(json, u"interval")) {
        time->SetTimeInterval(*interval);
        time->SetTimeIntervalUnits(static_cast<int32_t>(
            TesselTimeHelpers::ConvertXMLStringToTimeUnits(json::TextOf(json, u"units"))));
    }
    // Time cannot work without a start field, so it is switched on only when one is set, be it
    // from this JSON or from before.
    return time->SetTimeEnabled(!time->StartTimeField().empty());
}

// Returns S_OK for a warning and E_FAIL for an error, so that a caller can return the result
// directly. The message counts only for the innermost layer, not for those around it.
HRESULT JSONDeserializerCarto::AddError(TextView text, bool warning) {
    m_messages.push_back({String(text)});
    if (!m_layerNameStack.empty()) {
        m_messages.back().layerName = m_layerNameStack.back().name;
        ++m_layerNameStack.back().messageCount;
    }
    return warning ? S_OK : E_FAIL;
}

void JSONDeserializerCarto::PushLayerName(TextView name) {
    m_layerNameStack.push_back({String(name)});
}

// Must follow a matching PushLayerName, as the stack may not be empty here. The general message is
// set only for a failure on which this layer added none of its own; a message of a nested layer
// does not count for the outer one.
void JSONDeserializerCarto::PopLayerName(HRESULT result) {
    // Moved out before pop_back destroys the entry, since the name is still needed below.
    const auto [name, messageCount] = std::move(m_layerNameStack.back());
    m_layerNameStack.pop_back();
    if (FAILED(result) && messageCount == 0)
        MappingErrorUtil::SetErrorMsg(result, u"The layer '" + name + u"' could not be read.");
}

HRESULT JSONDeserializerCarto::InitCommonLayerProperties(IJSONObject* json, ILayer* layer) {
    if (!json || !layer) return E_POINTER;
    if (const String title = json::TextOf(json, u"title"); !title.empty()) layer->SetName(title);
    // The id serves only when neither the title nor the layer itself gives a name.
    if (layer->Name().empty()) layer->SetName(json::TextOf(json, u"id"));
    if (const auto visible = json::FlagOf(json, u"visibility")) layer->SetVisible(*visible);
    if (const auto scale = json::DoubleOf(json, u"minScale")) layer->SetMinimumScale(*scale);
    if (const auto scale = json::DoubleOf(json, u"maxScale")) layer->SetMaximumScale(*scale);
    const auto effects = Query<ILayerTransparency>(layer);
    // Opacity from 0 to 1 becomes transparency in percent, the other way round: 0.75 gives 25, and
    // 1.4 is clamped and gives 0. Without the rounding, 0.9 would come out just below 10 and be
    // cut to 9.
    if (const auto opacity = json::DoubleOf(json, u"opacity"); opacity && effects)
        effects->SetTransparency(Truncate<int16_t>(std::round(100 * (1 - std::clamp(*opacity, 0.0, 1.0)))));
    return S_OK;
}

Ref<IPropertySet> JSONDeserializerCarto::PrepareConnectionProperties(TextView url) const {
    const auto properties = Create<PropertySet>();
    if (properties) properties->SetProperty(u"URL", Variant(url));
    return properties;
}

Ref<IPropertySet> JSONDeserializerCarto::PrepareConnectionProperties(const ServiceURLInfo& url) const {
    return PrepareConnectionProperties(url.serviceURL);
}

void JSONDeserializerCarto::PrepareMessageConnection(TextView url, IMessageConnection* connection) const {
    connection->SetConnectionProperties(PrepareConnectionProperties(url));
}

// The credentials hold one property set per service key. Without an entry both outputs stay
// untouched; with one, a missing token or referer comes back empty and the result is still true.
bool JSONDeserializerCarto::GetTokenAndReferer(TextView serviceKey, String& token, String& referer) const {
    const Variant entry = m_credentials ? m_credentials->GetProperty(serviceKey) : Variant();
    const auto stored = Query<IPropertySet>(entry.AsObject());
    if (!stored) return false;
    token = stored->GetProperty(u"token").AsText().value_or(u"");
    referer = stored->GetProperty(u"referer").AsText().value_or(u"");
    return true;
}

// The file is taken as UTF-8; `text` changes only when it could be read.
bool HTMLPopupInfoHelper::LoadXSLFromFile(TextView path, String& text) {
    Bytes content;
    if (FAILED(ReadFile(path, content))) return false;
    text = FromUtf8(AsChars(content));
    return true;
}
