/*
 * Holds the values that options and parameters carry, and their stream forms. Each LoadState reads
 * back, in the same order, what its SaveState wrote after the version.
 */
#include "framework/Options.h"

#include <algorithm>

#include "model/core/basics.h"

namespace mapweave {
namespace {

constexpr int16_t kStreamVersion = 1;
constexpr int16_t kStreamVersions[] = {-1, -1, -1, kStreamVersion};

constexpr VARTYPE kWrappedTypes[] = {VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_BSTR, VT_UI1, VT_UI2, VT_UI4};

}  // namespace

HRESULT ConverterOption::PutKind(OptionKind kind) {
    m_kind = kind;
    // Other kinds leave the flag as it is, so changing the kind away from AlwaysOn does not switch
    // it off.
    if (kind == OptionKind::AlwaysOn) m_flag = true;
    return S_OK;
}

HRESULT ConverterOption::LoadState(IStream* stream) {
    RETURN_IF_FAILED(olvan::ReadStreamVersion(stream, kStreamVersion));
    RETURN_IF_FAILED(ReadValue(stream, m_kind));
    RETURN_IF_FAILED(LoadObject(stream, IPropertySet::kIID, m_value.PutVoid()));
    // The flag is not in the stream; passing the loaded kind through PutKind sets it again for
    // AlwaysOn.
    return PutKind(m_kind);
}

HRESULT ConverterOption::SaveState(IStream* stream, bool clearDirty) {
    RETURN_IF_FAILED(olvan::WriteStreamVersion(stream, kStreamVersions));
    RETURN_IF_FAILED(WriteValue(stream, m_kind));
    return SaveObject(stream, m_value, clearDirty);
}

HRESULT ParamContainer::LoadState(IStream* stream) {
    RETURN_IF_FAILED(olvan::ReadStreamVersion(stream, kStreamVersion));
    return m_value.Read(stream);
}

HRESULT ParamContainer::SaveState(IStream* stream, bool) {
    RETURN_IF_FAILED(olvan::WriteStreamVersion(stream, kStreamVersions));
    return m_value.Write(stream);
}

HRESULT CVariantWrapper::PutValue(const VARIANT& value) {
    // The type must match exactly: VT_EMPTY, VT_BOOL, arrays and by-reference values are refused,
    // and the old value stays.
    if (std::ranges::count(kWrappedTypes, value.vt) == 0) return E_INVALIDARG;
    RETURN_IF_FAILED(Keep(m_value, value));
    m_dirty = true;
    return S_OK;
}

}  // namespace mapweave
