#pragma once

#include <deque>

#include "model/core/basics.h"
#include "model/core/json.h"
#include "model/older/geometry.h"
#include "model/older/spatial_references.h"
#include "model/older/web_content.h"

struct ICacheInfo;
struct IColor;
struct IFeatureClass;
struct IFeatureRenderer;
struct ILayer;
struct IMessageConnection;
struct ISQLSyntax;
struct ISymbol;
struct ITimeData;
struct ServiceURLInfo;

// Reads the web's JSON forms, which docs/webmaps.md describes, and keeps the messages of whoever builds on
// it.
class JSONDeserializerCarto {
public:
    JSONDeserializerCarto();

    void SetConversionProperties(IPropertySet* properties);
    void ClearUrlCredentials();

    // E_INVALIDARG for JSON that is no such thing.
    HRESULT ToIColor(IJSONArray* json, IColor** color) const;
    HRESULT ToICacheInfo(IJSONObject* json, ICacheInfo** info) const;

    // These add a message when they fail. With a syntax, field names may come in its quotes.
    HRESULT ToISymbol(IJSONObject* json, ISymbol** symbol);
    HRESULT ToIFeatureRenderer(IJSONObject* json, IFeatureRenderer** renderer);
    HRESULT ToIFeatureRendererEx(IJSONObject* json, ISQLSyntax* syntax, IFeatureRenderer** renderer);

    HRESULT GetErrorMessageCount(int32_t* count) const;
    HRESULT GetErrorMessage(int32_t index, BSTR* message) const;
    HRESULT GetErrorMessages(TextView separator, bool withLayerNames, BSTR* messages) const;

    // A time point for one date, a time range for two that differ; else null.
    static Ref<IUnknown> GetTimeValue(IJSONArray* json);

    static HRESULT InitCommonLayerProperties(IJSONObject* json, ILayer* layer);
    static olvanUnits ConvertStringUnit(TextView text);
    static HRESULT SetupTimeInfo(ITimeData* time, IJSONObject* json, IFeatureClass* features);

    // Spells the renderer's fields as the class does; E_INVALIDARG when it lacks one.
    static HRESULT FixServiceLayerRendererFields(IFeatureClass* features, IFeatureRenderer* renderer);

protected:
    // The result is what a reader answers after the message: S_OK for a warning, else E_FAIL.
    HRESULT AddError(TextView text, bool warning);

    // A layer that fails without a message is reported to the host, so that none goes missing unnoticed.
    void PushLayerName(TextView name);
    void PopLayerName(HRESULT result);

    Ref<IPropertySet> PrepareConnectionProperties(TextView url) const;
    Ref<IPropertySet> PrepareConnectionProperties(const ServiceURLInfo& url) const;
    void PrepareMessageConnection(TextView url, IMessageConnection* connection) const;

    // From the conversion property "Credentials", which holds a property set for each service key.
    bool GetTokenAndReferer(TextView serviceKey, String& token, String& referer) const;

    const Ref<IJSONGeometryConverter> m_geometryJSONConverter;
    Ref<IPropertySet> m_conversionProperties;

private:
    struct LayerName {
        String name;
        int32_t messageCount = 0;
    };

    struct Message {
        String text;
        String layerName;
    };

    std::deque<LayerName> m_layerNameStack;
    std::vector<Message> m_messages;
    Ref<IPropertySet> m_credentials;
};

namespace HTMLPopupInfoHelper {

bool LoadXSLFromFile(TextView path, String& text);

}  // namespace HTMLPopupInfoHelper
