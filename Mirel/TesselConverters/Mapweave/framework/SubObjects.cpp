/*
 * Passes colours, ramps and symbols nested in a source to other converters, which the manager
 * finds and which receive this converter's target and conversion settings. The first converter
 * found is kept, in m_subConverter for colours and ramps or in the caller's cache for symbols, and
 * reused without another search. The overloads that return a reference drop the HRESULT.
 */
#include "framework/ConverterBase.h"
#include "model/cim/colors.h"
#include "model/cim/symbols.h"
#include "model/older/colors.h"

namespace mapweave {

Ref<IObjectConverter> CConverterBase::FindConverterFor(IUnknown* source) const {
    return m_manager ? m_manager->FindConverter(source) : nullptr;
}

HRESULT CConverterBase::ConvertWith(IObjectConverter* converter, IUnknown* source,
                                    Ref<IUnknown>& result) const {
    result = nullptr;
    if (!converter) return E_FAIL;
    return converter->Convert(m_manager, source, m_target, m_conversionName, m_conversionCode, result.Put());
}

Ref<IUnknown> CConverterBase::ConvertWith(IObjectConverter* converter, IUnknown* source) const {
    Ref<IUnknown> result;
    ConvertWith(converter, source, result);
    return result;
}

bool CConverterBase::FindColorConverter(IUnknown* source) {
    if (!m_subConverter) m_subConverter = FindConverterFor(source);
    // The manager is tested even when a converter is already kept, because ConvertWith passes it
    // to each conversion.
    return m_manager && m_subConverter;
}

HRESULT CConverterBase::ConvertColor(IUnknown* color, Ref<ICIMColor>& result) {
    result = nullptr;
    if (!color) return E_INVALIDARG;
    if (!FindColorConverter(color)) return E_FAIL;
    result = Query<ICIMColor>(ConvertWith(m_subConverter, color));
    if (result) return S_OK;
    const auto source = Query<IColor>(color);
    // S_OK with a null result means that the source calls itself a null colour; any other source
    // without a result is a failure. Ramps have no such exception.
    return source && source->NullColor() ? S_OK : E_FAIL;
}

HRESULT CConverterBase::ConvertColorRamp(IUnknown* ramp, Ref<ICIMColorRamp>& result) {
    result = nullptr;
    if (!ramp) return E_INVALIDARG;
    if (FindColorConverter(ramp)) result = Query<ICIMColorRamp>(ConvertWith(m_subConverter, ramp));
    return result ? S_OK : E_FAIL;
}

Ref<ICIMColor> CConverterBase::ConvertColor(IUnknown* color) {
    Ref<ICIMColor> result;
    ConvertColor(color, result);
    return result;
}

Ref<ICIMColorRamp> CConverterBase::ConvertColorRamp(IUnknown* ramp) {
    Ref<ICIMColorRamp> result;
    ConvertColorRamp(ramp, result);
    return result;
}

Ref<ICIMSymbolReference> CConverterBase::ConvertSubObject(IUnknown* source, Ref<IObjectConverter>& cache) {
    if (!source) return nullptr;
    if (!cache) cache = FindConverterFor(source);
    return Query<ICIMSymbolReference>(ConvertWith(cache, source));
}

}  // namespace mapweave
