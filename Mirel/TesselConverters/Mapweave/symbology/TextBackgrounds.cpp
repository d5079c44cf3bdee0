/*
 * Converts the backgrounds of text into CIM callouts, and the fill of a frame decoration into a
 * polygon symbol. ConvertTextBackground picks a converter by the interface that the background
 * answers, then sets the leader tolerance on the callout that comes back. The converters give null
 * only when the callout itself cannot be created; the symbols inside are set without a check, so a
 * part that fails does not stop the rest.
 */
#include "com/ScopedValue.h"
#include "model/cim/callouts.h"
#include "model/older/elements.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

// Styles 0 to 4 keep their number, 5 becomes 1, and 6 and 7 move down to 5 and 6; a value outside
// the table becomes 1.
int32_t LeaderLineStyleFor(int32_t style) {
    constexpr int32_t kStyles[] = {0, 1, 2, 3, 4, 1, 5, 6};
    return style >= 0 && style < std::ssize(kStyles) ? kStyles[style] : 1;
}

Ref<ICIMTextMargin> CreateCIMTextMargin(IUnknown* background) {
    const auto margins = Query<ITextMargins>(background);
    auto margin = margins ? Create<CIMTextMargin>() : nullptr;
    if (!margin) return nullptr;
    margin->SetLeft(margins->LeftMargin());
    margin->SetTop(margins->TopMargin());
    margin->SetRight(margins->RightMargin());
    margin->SetBottom(margins->BottomMargin());
    return margin;
}

}  // namespace

HRESULT SymbolConverter::ConvertFrameDecoration(IFrameDecoration* decoration,
                                                ICIMSymbolReference* reference) {
    if (!decoration) return E_INVALIDARG;
    const auto fill = decoration->FillSymbol();
    if (!GetOrCreateCIMSymbol(reference, fill, SymbolKind::Polygon)) return E_FAIL;
    return ConvertFillSymbol(fill, reference, false);
}

HRESULT SymbolConverter::ConvertTextBackground(ITextBackground* background, Ref<ICIMCallout>& callout) {
    // No background is a success, and callout keeps what the caller had in it.
    if (!background) return S_OK;
    if (const auto marker = Query<IMarkerTextBackground>(background)) {
        callout = ConvertMarkerBackground(marker);
    } else if (const auto leader = Query<ISimpleLineCallout>(background)) {
        callout = ConvertSimpleLineCallout(leader);
    } else if (const auto box = Query<ILineCallout>(background)) {
        callout = ConvertLineCallout(box);
    } else if (const auto balloon = Query<IBalloonCallout>(background)) {
        callout = ConvertBalloonCallout(balloon);
    } else {
        return E_NOTIMPL;
    }
    if (!callout) return E_FAIL;

    const auto source = Query<ICallout>(background);
    // A background without ICallout gets a tolerance of 0.
    callout->SetLeaderTolerance(source ? source->LeaderTolerance() : 0.0);
    return S_OK;
}

Ref<ICIMCallout> SymbolConverter::ConvertMarkerBackground(IMarkerTextBackground* background) {
    const auto callout = Create<CIMPointSymbolCallout>();
    if (!callout) return nullptr;
    callout->SetScaleToFit(background->ScaleToFit());

    // Results are about the marker, and name what it is the background of.
    const auto marker = background->MarkerSymbol();
    // The owner has to be taken first, because the next line replaces m_sourceObject with the
    // marker; in the other order the results would name the marker as the thing it is the
    // background of. All three scopes must still be open when ConvertMarkerPart runs, since its
    // results read them.
    const ScopedValue owner(m_state.textBackgroundObject, m_sourceObject);
    const ScopedValue source(m_sourceObject, marker);
    const ScopedSymbolUse use(*this, SymbolUse::TextBackground);
    callout->SetPointSymbol(ConvertMarkerPart(marker, true));
    return callout;
}

Ref<ICIMCallout> SymbolConverter::ConvertSimpleLineCallout(ISimpleLineCallout* background) {
    const auto callout = Create<CIMSimpleLineCallout>();
    if (!callout) return nullptr;
    callout->SetLineSymbol(ConvertLinePart(background->LineSymbol()));
    // Stays VARIANT_FALSE if get_Flag5 writes nothing.
    VARIANT_BOOL flag = VARIANT_FALSE;
    background->get_Flag5(&flag);
    callout->put_LineFlag(flag);
    return callout;
}

Ref<ICIMCallout> SymbolConverter::ConvertLineCallout(ILineCallout* background) {
    const auto callout = Create<CIMBackgroundCallout>();
    if (!callout) return nullptr;
    callout->SetBackgroundSymbol(ConvertFillPart(background->Border()));
    callout->SetGap(background->Gap());
    callout->SetLeaderLineSymbol(ConvertLinePart(background->LeaderLine()));
    callout->SetLeaderLineStyle(LeaderLineStyleFor(background->Style()));
    callout->SetAccentBarSymbol(ConvertLinePart(background->AccentBar()));
    // The margin is null when the background has no ITextMargins, and then the callout keeps the
    // margin it was created with.
    if (const auto margin = CreateCIMTextMargin(background)) callout->SetMargin(margin);
    return callout;
}

Ref<ICIMCallout> SymbolConverter::ConvertBalloonCallout(IBalloonCallout* background) {
    const auto callout = Create<CIMBalloonCallout>();
    if (!callout) return nullptr;
    // Styles 0 to 2 are kept, while 3 or -1 becomes 0.
    callout->SetBalloonStyle(KeptUpTo(2, background->Style()));
    callout->SetBalloonSymbol(ConvertFillPart(background->FillSymbol()));
    if (const auto margin = CreateCIMTextMargin(background)) callout->SetMargin(margin);
    return callout;
}

}  // namespace mapweave
