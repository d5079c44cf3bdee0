/*
 * Puts the JSON conversions behind a COM interface: the conversion methods check their pointers,
 * run the work inside Guarded and return its HRESULT. Writing and color ramps go to m_serializer,
 * other reading to m_reader, which also collects the messages that the GetErrorMessage methods
 * hand out. Imports of layers and whole web maps start with BeginConversion on the reader, which
 * MergedJSONToLayer reaches through JSONToLayer.
 */
#include "webmap/JSONConverterCarto.h"

#include "model/older/documents.h"
#include "model/older/symbols.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"

namespace mapweave {

HRESULT JSONConverterCarto::ColorToJSON(IColor* color, IJSONArray* target) {
    if (!target) return E_POINTER;
    return Guarded([&] { return m_serializer.QueryJSONColorJA(color, target); });
}

HRESULT JSONConverterCarto::SymbolToJSON(ISymbol* symbol, IJSONObject* target) {
    if (!symbol || !target) return E_POINTER;
    return Guarded([&] {
        // The symbol is asked for one interface after another, and the first it supports decides
        // which form is written. A symbol with none of these five ends in E_FAIL.
        if (const auto marker = Query<ISimpleMarkerSymbol>(symbol))
            return m_serializer.QueryJSONSimpleMarkerJO(marker, target);
        if (const auto line = Query<ISimpleLineSymbol>(symbol))
            return m_serializer.QueryJSONSimpleLineJO(line, target);
        if (const auto fill = Query<ISimpleFillSymbol>(symbol))
            return m_serializer.QueryJSONSimpleFillJO(fill, target);
        if (const auto marker = Query<IPictureMarkerSymbol>(symbol))
            return m_serializer.QueryJSONPictureMarkerJO(marker, target);
        if (const auto fill = Query<IPictureFillSymbol>(symbol))
            return m_serializer.QueryJSONPictureFillJO(fill, target);
        return E_FAIL;
    });
}

HRESULT JSONConverterCarto::JSONToColor(IJSONArray* json, IColor** color) {
    if (!json || !color) return E_POINTER;
    return Guarded([&] { return m_reader.ToIColor(json, color); });
}

HRESULT JSONConverterCarto::JSONToSymbol(IJSONObject* json, ISymbol** symbol) {
    // Both budgets need a name: an unnamed temporary would be gone at the end of its own
    // statement, before Guarded runs the reader.
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!json || !symbol) return E_POINTER;
    return Guarded([&] { return m_reader.ToISymbol(json, symbol); });
}

HRESULT JSONConverterCarto::JSONToFeatureRenderer(IJSONObject* json, IFeatureRenderer** renderer) {
    if (!json || !renderer) return E_POINTER;
    return Guarded([&] { return m_reader.ToIFeatureRenderer(json, renderer); });
}

HRESULT JSONConverterCarto::JSONToLayer(IJSONObject* json, IPropertySet* options, ILayer** layer) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!json || !layer) return E_POINTER;
    *layer = nullptr;
    return Guarded([&] {
        // Has to come before the reading, which would otherwise go by the options and the excluded
        // legend layers of the previous conversion.
        m_reader.BeginConversion(options);
        // Holds the new layer until Detach passes its reference to the caller, who must release
        // it. That happens whatever the result is, and S_OK with a null layer is a valid answer
        // for one that has nothing to show.
        Ref<ILayer> made;
        const HRESULT result =
            m_reader.ToILayer(PropertyOf(options, u"MapScale").AsDouble().value_or(0), json, made);
        *layer = made.Detach();
        return result;
    });
}

HRESULT JSONConverterCarto::JSONToColorRamp(IJSONObject* json, int32_t size, IColorRamp** ramp) {
    if (!json || !ramp) return E_POINTER;
    return Guarded([&] { return m_serializer.ToColorRampFromJSONColorRamp(json, size, ramp); });
}

HRESULT JSONConverterCarto::WebMapToMapDocument(IJSONObject* webMap, IPropertySet* options,
                                                IHostMapDocument** document) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!webMap || !document) return E_POINTER;
    *document = nullptr;
    return Guarded([&] {
        m_reader.BeginConversion(options);
        // The reader writes straight into the caller's pointer, which was cleared above so that a
        // failure before that point leaves it null.
        return m_reader.ToIMapDocument(webMap, document);
    });
}

HRESULT JSONConverterCarto::WebMapToMap(IJSONObject* webMap, IPropertySet* options, IMap* map) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!webMap || !map) return E_POINTER;
    return Guarded([&] {
        m_reader.BeginConversion(options);
        return m_reader.ToIMap(webMap, map);
    });
}

HRESULT JSONConverterCarto::MergedJSONToLayer(IJSONObject* json, IJSONObject* defaults, IPropertySet* options,
                                              ILayer** layer) {
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!layer) return E_POINTER;
    if (!json) return E_INVALIDARG;
    if (!defaults || defaults->GetMemberCount() == 0) return JSONToLayer(json, options, layer);
    return Guarded([&] {
        const auto merged = Create<JSONObject>();
        if (!merged) return E_FAIL;
        // The merge goes into a new object, so neither input is written to. The defaults go in
        // first and the layer's own members after them, so for a name in both the layer's member
        // is the last one copied; swapping the calls would turn that round.
        json::CopyMembers(defaults, merged);
        json::CopyMembers(json, merged);
        return JSONToLayer(merged, options, layer);
    });
}

HRESULT JSONConverterCarto::GetErrorMessageCount(int32_t* count) {
    return m_reader.GetErrorMessageCount(count);
}

HRESULT JSONConverterCarto::GetErrorMessage(int32_t index, BSTR* message) {
    return Guarded([&] { return m_reader.GetErrorMessage(index, message); });
}

HRESULT JSONConverterCarto::GetErrorMessages(TextView separator, FlagValue withLayerNames, BSTR* messages) {
    return Guarded([&] { return m_reader.GetErrorMessages(separator, withLayerNames, messages); });
}

}  // namespace mapweave
