/*
 * Converts the surround frames that answer the extended frame interface: dated frames, text lines,
 * and frames tied to a layer directly or through a file. ConvertOtherSurround tests the interfaces
 * in a fixed order and hands the frame to the converter for its kind; the two layer kinds also get
 * the frame's map, in which the layer's URI is looked up. The small helpers build intervals, dates
 * and symbols, and give null when their object cannot be made.
 */
#include "layout/LayoutConverter.h"
#include "model/cim/colors.h"
#include "model/cim/surrounds.h"
#include "model/older/colors.h"
#include "model/older/layers.h"
#include "model/older/surrounds.h"
#include "model/older/symbols.h"
#include "model/older/time.h"
#include "platform/graphics/Fonts.h"
#include "platform/mapping/Symbols.h"
#include "platform/mapping/Units.h"
#include "platform/runtime/Paths.h"

namespace mapweave {
namespace {

Ref<ICIMSurroundInterval> ConvertInterval(ISurroundInterval* interval) {
    const auto converted = interval ? Create<CIMSurroundInterval>() : nullptr;
    if (!converted) return nullptr;
    // Only 1 is kept; a 2, for instance, becomes 0.
    converted->SetLong3(interval->Long3() == 1 ? 1 : 0);
    converted->SetLong5(interval->Long4());
    converted->SetLong7(interval->Long5());
    converted->SetDouble9(interval->Double6());
    return converted;
}

Ref<ICIMDateHolder> ConvertDate(const Variant& date) {
    // An empty variant or one that holds text gives null, with no attempt to parse it.
    const auto value = date.vt == VT_DATE ? Create<TimePoint>() : nullptr;
    const auto holder = value ? Create<CIMDateHolder>() : nullptr;
    if (!holder) return nullptr;
    // A VT_DATE variant stores its date as a floating-point count of days, hence the real member.
    value->SetDate(date.real);
    holder->SetDate(value);
    return holder;
}

// The two kinds of dated frame have these members in common, but no interface.
template <class Frame>
void CopyDatedProperties(const Frame& frame, ICIMDatedSurround* converted) {
    converted->SetFirstInterval(ConvertInterval(frame->FirstInterval()));
    converted->SetSecondInterval(ConvertInterval(frame->SecondInterval()));
    converted->SetObject5(frame->Object14());
    converted->SetDate(ConvertDate(frame->Date()));
}

// The match is exact, and only for a colour held as CMYK: inks of 100, 30, 0, 0 pass, 100, 31, 0,
// 0 do not, and an RGB colour fails however similar it looks.
bool IsStandardColor(IColor* color) {
    const auto inks = Query<ICMYKColor>(color);
    return inks && inks->Cyan() == 100 && inks->Magenta() == 30 && inks->Yellow() == 0 && inks->Black() == 0;
}

Ref<ICIMTextLineSurround> CreateTextLineSurround(CIMTextLineMode mode) {
    const auto surround = Create<CIMTextLineSurround>();
    if (!surround) return nullptr;
    surround->SetFlag3(true);
    surround->SetPart(Create<CIMTextLineSurroundPart>());
    surround->SetMode(mode);
    return surround;
}

TextView PickAvailableFont() {
    // Takes the first installed family in order of preference. Arial is the last resort and is
    // returned without a check.
    for (const TextView family : {u"Zurich CN BT", u"Zurich", u"Arial Narrow"}) {
        if (fonts::IsInstalled(family)) return family;
    }
    return u"Arial";
}

Ref<ICIMSymbolReference> CreateSurroundText(ICIMColor* color) {
    const auto text = Mirel::CreateDefaultTextSymbol(6);
    if (!text) return nullptr;
    text->SetFontFamilyName(PickAvailableFont());
    text->SetFontStyleName(u"Regular");
    text->SetHorizontalAlignment(CIMHorizontalAlignment::Left);
    text->SetVerticalAlignment(CIMVerticalAlignment::Top);
    text->SetSymbol(Mirel::CreateSimpleCIMPaintSymbol(color));
    return Mirel::WrapSymbol(text);
}

Ref<ICIMSymbolReference> CreateSurroundLine(ICIMColor* color, double centimeters) {
    // Line symbols take their width in points: 0.02 cm is 0.02 / 2.54 * 72, about 0.57 points.
    const double width = ConvertUnits(centimeters, olvanUnits::Centimeters, olvanUnits::Points);
    const auto line = Mirel::CreateSimpleLineSymbol(color, width);
    if (!line) return nullptr;
    // Butt caps end the line exactly at its end points, and miter joins keep its corners sharp.
    Mirel::ApplySymbolCapStyle(line, CIMCapStyle::Butt);
    Mirel::ApplySymbolJoinStyle(line, CIMJoinStyle::Miter);
    return Mirel::WrapSymbol(line);
}

Ref<ILayer> FindFeatureLayer(IMap* map, TextView name) {
    const auto layers = map ? map->EnumerateLayers(IRenderedLayer::kIID, true) : nullptr;
    if (!layers) return nullptr;
    for (const auto& layer : layers->Items()) {
        // Case is ignored and the first match wins, so of two layers with the same name the later
        // one is not found.
        if (layer && EqualsNoCase(layer->Name(), name)) return layer;
    }
    return nullptr;
}

}  // namespace

Ref<ICIMMapSurround> LayoutConverter::ConvertOtherSurround(IMapSurroundFrame* frame) {
    const auto extended = Query<IExtendedSurroundFrame>(frame);
    if (!extended) return nullptr;
    // Both dated kinds share a converter, which tells them apart again by the styled interface.
    if (Answers<IStyledDatedFrame>(frame) || Answers<IPlainDatedFrame>(frame))
        return ConvertDatedSurround(extended);
    if (const auto styled = Query<IStyledTextLineFrame>(frame)) return ConvertTextLineSurround(styled);
    if (Answers<IPlainTextLineFrame>(frame)) {
        // A plain text line has no colour to take over, so it gets no text or line symbol.
        return Query<ICIMMapSurround>(CreateTextLineSurround(CIMTextLineMode::Plain));
    }
    // Only the layer kinds below need the map. It may be null, and FindFeatureLayer then finds no
    // layer.
    const auto map = MapOfSurroundFrame(frame);
    if (const auto file = Query<IFileLayerFrame>(frame)) return ConvertFileLayerSurround(file, map);
    const auto layer = Query<ILayerFrame>(frame);
    return layer ? ConvertLayerSurround(layer, map) : nullptr;
}

Ref<ICIMMapSurround> LayoutConverter::ConvertDatedSurround(IExtendedSurroundFrame* frame) {
    const auto converted = Create<CIMDatedSurround>();
    if (!converted) return nullptr;
    converted->SetFrameSetting(frame->FrameSetting());
    if (const auto styled = Query<IStyledDatedFrame>(frame)) {
        CopyDatedProperties(styled, converted);
        ConvertDatedStyle(styled, converted);
    } else {
        // Relies on ConvertOtherSurround having let only styled and plain dated frames through:
        // for another kind this query would give null, and the copy would dereference it.
        CopyDatedProperties(Query<IPlainDatedFrame>(frame), converted);
        converted->SetStyle(CIMDatedStyle::Plain);
    }
    return Query<ICIMMapSurround>(converted);
}

void LayoutConverter::ConvertDatedStyle(IStyledDatedFrame* frame, ICIMDatedSurround* converted) {
    // The style records only whether the colour is the standard one; the colour itself is not
    // copied here.
    converted->SetStyle(IsStandardColor(frame->Color()) ? CIMDatedStyle::StandardColor
                                                        : CIMDatedStyle::AnyColor);
    converted->SetSymbol(ConvertSymbol(frame->Symbol()));
    converted->SetShort13(frame->Short22());
    converted->SetShort7(frame->Short32());
    converted->SetShort15(frame->Short24());
    converted->SetShort17(frame->Short26());
    converted->SetShort19(frame->Short28());
    // The flag is the reverse of the source: a Long16 of 0 gives true.
    converted->SetFlag23(frame->Long16() == 0);
}

Ref<ICIMMapSurround> LayoutConverter::ConvertTextLineSurround(IStyledTextLineFrame* frame) {
    auto mode = static_cast<CIMTextLineMode>(frame->Mode());
    // Numbers other than First and Second, even that of Plain, become Other, so an unknown mode
    // does not reach the CIM object.
    if (mode != CIMTextLineMode::First && mode != CIMTextLineMode::Second) mode = CIMTextLineMode::Other;
    const auto converted = CreateTextLineSurround(mode);
    // If the colour cannot be converted, the surround is still returned, with its mode but without
    // symbols.
    if (const auto color = converted ? ConvertColor(frame->Color()) : nullptr) {
        converted->SetTextSymbol(CreateSurroundText(color));
        // Only First gets the thinner line; Second and Other share 0.025 cm, about 0.71 points.
        converted->SetLineSymbol(CreateSurroundLine(color, mode == CIMTextLineMode::First ? 0.02 : 0.025));
    }
    return Query<ICIMMapSurround>(converted);
}

// The layer is the one that is named like the file.
Ref<ICIMMapSurround> LayoutConverter::ConvertFileLayerSurround(IFileLayerFrame* frame, IMap* map) const {
    const auto converted = Create<CIMFileLayerSurround>();
    if (!converted) return nullptr;
    converted->SetShort3(frame->Short3());
    const String uri = FindLayerURI(map, FindFeatureLayer(map, FileNameOf(frame->FilePath())));
    // When no layer matches, the URI is left unset. ConvertLayerSurround differs in this: it
    // writes the result even if it is empty.
    if (!uri.empty()) converted->SetLayerURI(uri);
    converted->SetLong7(frame->Long19());
    return Query<ICIMMapSurround>(converted);
}

Ref<ICIMMapSurround> LayoutConverter::ConvertLayerSurround(ILayerFrame* frame, IMap* map) const {
    const auto converted = Create<CIMLayerSurround>();
    if (!converted) return nullptr;
    converted->SetShort3(frame->Short5());
    converted->SetLong11(frame->Long11());
    converted->SetText7(frame->Text7());
    converted->SetLong9(frame->Long9());
    // The frame names its layer directly, so no search by name is needed.
    converted->SetLayerURI(FindLayerURI(map, frame->Layer()));
    return Query<ICIMMapSurround>(converted);
}

}  // namespace mapweave
