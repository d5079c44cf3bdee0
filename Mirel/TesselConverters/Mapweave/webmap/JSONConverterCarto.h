/*
 * Declares the COM class through which a host runs these conversions, built from a serializer and
 * a web map reader. Both are members, so state lasts from call to call, and the messages of a
 * conversion have to be read from the instance that ran it.
 */
#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/webmap.h"
#include "platform/webmap/Serializer.h"
#include "webmap/JSONDeserializerWebMap.h"

namespace mapweave {

// The host's way to the JSON forms and to the import of web maps. The reader's messages are never cleared.
class JSONConverterCarto : public olvan::Implements<IJSONConverterCarto> {
public:
    static constexpr CLSID kClassID = CLSID_JSONConverterCarto;
    static constexpr TextView kClassName = u"JSONConverterCarto";

    HRESULT ColorToJSON(IColor* color, IJSONArray* target) override;
    HRESULT SymbolToJSON(ISymbol* symbol, IJSONObject* target) override;
    HRESULT JSONToColor(IJSONArray* json, IColor** color) override;
    HRESULT JSONToSymbol(IJSONObject* json, ISymbol** symbol) override;
    HRESULT JSONToFeatureRenderer(IJSONObject* json, IFeatureRenderer** renderer) override;
    HRESULT JSONToLayer(IJSONObject* json, IPropertySet* options, ILayer** layer) override;
    HRESULT JSONToColorRamp(IJSONObject* json, int32_t size, IColorRamp** ramp) override;
    HRESULT WebMapToMapDocument(IJSONObject* webMap, IPropertySet* options,
                                IHostMapDocument** document) override;
    HRESULT WebMapToMap(IJSONObject* webMap, IPropertySet* options, IMap* map) override;
    // With null or empty defaults this does the same as JSONToLayer.
    HRESULT MergedJSONToLayer(IJSONObject* json, IJSONObject* defaults, IPropertySet* options,
                              ILayer** layer) override;
    HRESULT GetErrorMessageCount(int32_t* count) override;
    HRESULT GetErrorMessage(int32_t index, BSTR* message) override;
    HRESULT GetErrorMessages(TextView separator, FlagValue withLayerNames, BSTR* messages) override;

private:
    JSONSerializerCarto m_serializer;
    // Messages add up over conversions, so a caller that wants those of one conversion has to note
    // GetErrorMessageCount before it and read from that index on.
    JSONDeserializerWebMap m_reader;
};

}  // namespace mapweave
