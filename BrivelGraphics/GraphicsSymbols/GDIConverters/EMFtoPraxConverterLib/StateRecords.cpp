#include "GDIConverters/EMFtoPraxConverterLib/EMFFunctions.h"
#include "com/Limits.h"

namespace Prax {
namespace {

constexpr uint32_t kAlternateFill = 1;

enum class MixMode : uint32_t { Black = 1, Nop = 11, White = 16 };

// The colour that everything takes under the mode. The modes that mix colours are drawn like a plain copy.
std::optional<IPraxColor> SubstituteFor(MixMode mode) {
    if (mode == MixMode::Black) return kBlack;
    if (mode == MixMode::Nop) return IPraxColor::Rgb(0, 0, 0, 0);
    if (mode > MixMode::Black && mode < MixMode::White) return std::nullopt;
    return kWhite;
}

}  // namespace

HRESULT EMFFunctions::ImplEMRSETPOLYFILLMODE(Record& record) {
    m_dc.polyFillMode = record.Read<uint32_t>() == kAlternateFill ? FillRule::EvenOdd : FillRule::NonZero;
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRSETMITERLIMIT(Record& record) {
    m_dc.miterLimit = static_cast<float>(record.Read<uint32_t>());
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRSETROP2(Record& record) {
    const auto color = SubstituteFor(record.Read<MixMode>());
    if (m_dc.colorSubstitution != kNoBracket)
        impBracketClose(std::exchange(m_dc.colorSubstitution, kNoBracket));
    if (color) impBracketOpenColorSubstitution(*color, m_dc.colorSubstitution);
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRSAVEDC(Record&) {
    if (m_dcStack.size() >= limits::kSavedDeviceContexts) return E_FAIL;
    UpdateCanvas();
    int32_t handle = kNoBracket;
    RETURN_IF_FAILED(impBracketOpen(handle));
    m_dcStack.emplace_back(m_dc).savedBracket = handle;
    m_dc.colorSubstitution = kNoBracket;
    return S_OK;
}

HRESULT EMFFunctions::ImplEMRRESTOREDC(Record& record) {
    // Negative levels count back from the last saved state, and positive ones from 1.
    const int64_t level = record.Read<int32_t>();
    const int64_t index = level < 0 ? std::ssize(m_dcStack) + level : level - 1;
    if (index < 0 || index >= std::ssize(m_dcStack)) return S_FALSE;

    m_dc = m_dcStack[index];
    m_dcStack.resize(index);
    m_lastPageTransform = m_dc.pageTransform;

    // Closing the bracket brings back the canvas's state of the same moment.
    impBracketClose(m_dc.savedBracket);
    m_transformDirty = m_fillDirty = m_strokeDirty = false;
    return S_OK;
}

}  // namespace Prax
