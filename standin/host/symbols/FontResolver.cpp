#include "model/older/display.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/Fonts.h"

namespace host {
namespace {

// IFontDescription::FontType; 0 is not known.
constexpr int32_t kTrueTypeOutlines = 1;
constexpr int32_t kPostScriptOutlines = 2;

class FontResolver : public model::Stored<IFontInfoResolver> {
    HRESULT Resolve(IFont* font, IFontDescription** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!font) return E_INVALIDARG;
        const auto description = Create<ResolvedFont>();
        if (!description) return E_FAIL;
        description->SetSize(font->Size());
        description->SetUnderline(font->Underline());
        description->SetStrikethrough(font->Strikethrough());

        // A missing family keeps its name: the result may well be drawn on a machine that has it.
        const auto typeface = fonts::IsInstalled(font->Name()) ? Mirel::FindTypeface(font) : nullptr;
        if (typeface) {
            description->SetFamilyName(typeface->Family());
            description->SetStyleName(typeface->Style());
            description->SetFontType(typeface->HasPostScriptOutlines() ? kPostScriptOutlines
                                                                       : kTrueTypeOutlines);
            description->SetEncoding(typeface->IsSymbolFont() ? 1 : 0);
        } else {
            description->SetFamilyName(font->Name());
            description->SetStyleName(fonts::StyleName(font->Bold(), font->Italic()));
        }
        return HandOut(description, out);
    }
};

const model::Behaviour<FontResolver> kFontResolver;

}  // namespace
}  // namespace host
