/*
 * Turns a text element into a CIM text graphic, or into the paragraph kind when the element is a
 * paragraph. Both kinds receive shape, text, symbol and leader, and a paragraph then gets settings
 * of its own. The background of the text's symbol decides whether there is a leader and whether a
 * paragraph keeps its frame.
 */
#include "layout/DynamicText.h"
#include "layout/GraphicConverter.h"
#include "model/cim/graphics.h"
#include "model/cim/symbols.h"
#include "model/older/elements.h"
#include "model/older/geometry.h"
#include "model/older/symbols.h"

namespace mapweave {
namespace {

Ref<ITextBackground> BackgroundOf(ITextElement* text) {
    const auto symbol = Query<IFormattedTextSymbol>(text->Symbol());
    return symbol ? symbol->Background() : nullptr;
}

// A balloon counts in any case, a line callout only if it has a leader line.
bool HasCalloutBackground(ITextElement* text) {
    const auto background = BackgroundOf(text);
    const auto line = Query<ILineCallout>(background);
    return Answers<IBalloonCallout>(background) || (line && line->LeaderLine());
}

// Null when the background is no callout or has no anchor, and the graphic then keeps no leader.
// The leader gets a clone of the anchor, not the source's own point.
Ref<ICIMLeader> ConvertLeader(ITextElement* text) {
    const auto callout = Query<ICallout>(BackgroundOf(text));
    if (!callout || !callout->Anchor()) return nullptr;
    const auto leader = Create<CIMLeader>();
    const auto point = Create<CIMLeaderPoint>();
    if (!leader || !point) return nullptr;
    point->SetGeometry(CloneOf(callout->Anchor()));
    leader->SetLeaderPoint(point);
    return leader;
}

}  // namespace

Ref<ICIMGraphic> GraphicConverter::ConvertTextElement(IElement* element, ITextElement* text) {
    const bool isParagraph = Answers<IParagraphTextElement>(element);
    const auto graphic =
        Create<ICIMTextGraphic>(isParagraph ? CLSID_CIMParagraphTextGraphic : CLSID_CIMTextGraphic);
    if (!graphic) return nullptr;

    graphic->SetShape(CloneOf(element->Geometry()));
    // Dynamic text is rewritten first, then each run of "\r\n\n" becomes one "\n": "A\r\n\nB"
    // turns into "A\nB", while a plain "\r\n" stays.
    graphic->SetText(ReplaceAll(RewriteLegacyDynamicText(text->Text()), u"\r\n\n", u"\n"));
    if (const auto symbol = ConvertSymbol(text->Symbol())) graphic->SetSymbol(symbol);
    if (const auto leader = ConvertLeader(text)) graphic->SetLeader(leader);
    if (const auto paragraph = Query<ICIMParagraphTextGraphic>(graphic)) {
        ConvertParagraphTextSettings(text, paragraph);
    }
    return graphic;
}

void GraphicConverter::ConvertParagraphTextSettings(ITextElement* text, ICIMParagraphTextGraphic* graphic) {
    const auto settings = Query<IParagraphTextSettings>(text);
    const auto spacing = Query<IParagraphTextSpacing>(text);
    // Settings that the element does not offer are written as zero.
    graphic->SetLong25(settings ? settings->Long3() : 0);
    graphic->SetDouble27(settings ? settings->Double5() : 0);
    graphic->SetDouble29(spacing ? spacing->Double3() : 0);
    // A paragraph with a callout background gets no frame from its frame properties.
    if (!HasCalloutBackground(text)) graphic->SetFrame(ConvertFrameProperties(Query<IFrameProperties>(text)));
}

}  // namespace mapweave
