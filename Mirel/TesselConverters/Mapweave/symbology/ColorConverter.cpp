/*
 * Drives the conversion of a colour or colour ramp and hands out its by-products. Run clears the
 * colour text, ConvertAccepted sends the source to the ramp or colour builder, and GetColorText
 * writes out what the builder kept, so it has to be called after a conversion and before Reset.
 */
#include "symbology/ColorConverter.h"

#include "com/Format.h"
#include "model/cim/colors.h"
#include "model/older/colors.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {
    CLSID_RgbColor,
    CLSID_CmykColor,
    CLSID_HsvColor,
    CLSID_GrayColor,
    CLSID_HlsColor,
    CLSID_RandomColorRamp,
    CLSID_AlgorithmicColorRamp,
    CLSID_PresetColorRamp,
    CLSID_MultipartColorRamp,
};

}  // namespace

HRESULT ColorConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT ColorConverter::Run(const ConversionRequest& request, Ref<IUnknown>& result) {
    m_colorText = {};
    return ObjectConverter::Run(request, result);
}

HRESULT ColorConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    if (const auto ramp = Query<IColorRamp>(source)) {
        result = BuildRamp(ramp);
    } else if (const auto color = Query<IColor>(source)) {
        result = BuildColor(color);
    } else {
        return E_INVALIDARG;
    }
    if (result) return S_OK;
    GetErrorText(source, E_FAIL);
    return E_FAIL;
}

HRESULT ColorConverter::Reset() {
    m_colorText = {};
    return ObjectConverter::Reset();
}

void ColorConverter::GetErrorText(IUnknown* object, HRESULT error) {
    // E_FAIL gives " (Error Code: -2147467259)". A null object leaves the earlier text in place.
    if (object) m_errorText = Format(u" (Error Code: %d)", error);
}

HRESULT ColorConverter::GetColorText(BSTR* text) {
    const String written = m_colorText.Write();
    RETURN_IF_FAILED(HandOut(written, text));
    // With no colour converted since the last reset, the caller gets an empty string together with
    // E_FAIL.
    return written.empty() ? E_FAIL : S_OK;
}

HRESULT ColorConverter::ConvertToCIELabColor(IColor* color, ICIMColor** result) {
    if (!color) return E_INVALIDARG;
    return Guarded([&] {
        // BuildLabColor is static, so the text of the last conversion survives this call.
        RETURN_IF_FAILED(HandOut(BuildLabColor(color), result));
        return *result ? S_OK : E_FAIL;
    });
}

}  // namespace mapweave
