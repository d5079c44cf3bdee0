/*
 * Builds CIM vector markers from older simple, arrow, hash, picture and fill symbols.
 * CreateVectorMarker makes the layer, FillVectorMarker adds one graphic and frames it, and the
 * marker properties are applied last. BuildMarkerGraphic asks for a geometry and then a symbol;
 * the two functions that choose them test the source's interfaces separately, so a new kind of
 * symbol has to be added to both. Plain fills take their geometry from
 * m_state.textBackgroundObject, which has to be set before they are converted.
 */
#include "com/ScopedValue.h"
#include "model/cim/colors.h"
#include "model/older/colors.h"
#include "symbology/MarkerGeometry.h"
#include "symbology/PictureSymbol.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {
namespace {

constexpr double kCrossLineWidth = 0.1;

Ref<IGeometry> CreateSimpleMarkerGeometry(SimpleMarkerStyle style) {
    switch (style) {
        case SimpleMarkerStyle::Circle:
            return CreateCircleGeometry();
        case SimpleMarkerStyle::Square:
            return CreateSquareGeometry();
        case SimpleMarkerStyle::Cross:
            return CreateCrossGeometry(false);
        case SimpleMarkerStyle::DiagonalCross:
            return CreateCrossGeometry(true);
        case SimpleMarkerStyle::Diamond:
            return CreateDiamondGeometry();
        // For other styles BuildMarkerGraphic gets null and leaves the graphic empty.
        default:
            return nullptr;
    }
}

// Joins the envelopes of the graphics that have a geometry. When none has, the extent stays empty,
// which SquareIfFlat leaves alone.
Ref<IEnvelope> GetMarkerGraphicsExtent(ICIMVectorMarker* marker) {
    const auto graphics = GetOrCreateMarkerGraphics(marker);
    auto extent = Create<Envelope>();
    if (!graphics || !extent) return nullptr;
    for (const auto& graphic : graphics->Items()) {
        if (const auto geometry = graphic ? graphic->Geometry() : nullptr)
            extent->Union(geometry->Envelope());
    }
    return extent;
}

// A frame without height or width could not be scaled to the marker's size.
void SquareIfFlat(IEnvelope* frame) {
    if (frame->IsEmpty()) return;
    const WKSEnvelope sides = frame->Coords();
    // A flat frame takes the range of its other axis: X from 0 to 10 at Y 5 becomes 0 to 10 on
    // both axes.
    if (frame->Height() <= 0) {
        frame->PutCoords(sides.XMin, sides.XMin, sides.XMax, sides.XMax);
    } else if (frame->Width() <= 0) {
        frame->PutCoords(sides.YMin, sides.YMin, sides.YMax, sides.YMax);
    }
}

}  // namespace

Ref<ICIMVectorMarker> SymbolConverter::CreateVectorMarker(IUnknown* symbol) {
    auto marker = Create<CIMVectorMarker>();
    if (!marker) return nullptr;
    InitSymbolLayer(marker);
    FillVectorMarker(symbol, marker);
    ApplyMarkerProperties(symbol, marker);
    return marker;
}

// A mark that cannot be built leaves an empty graphic, and is no failure.
void SymbolConverter::FillVectorMarker(IUnknown* symbol, ICIMVectorMarker* marker) {
    marker->SetFrameOption(!Answers<ISimpleMarkerSymbol>(symbol));

    const auto graphic = Create<CIMMarkerGraphic>();
    if (graphic) BuildMarkerGraphic(symbol, graphic);
    AddMarkerGraphic(marker, graphic);

    if (const auto frame = GetMarkerGraphicsExtent(marker)) {
        SquareIfFlat(frame);
        marker->SetFrame(frame);
    }
}

void SymbolConverter::BuildMarkerGraphic(IUnknown* symbol, ICIMMarkerGraphic* graphic) {
    const auto geometry = CreateGraphicGeometry(symbol);
    // Without a geometry there is nothing to draw, so no symbol is converted either.
    if (!geometry) return;
    graphic->SetGeometry(geometry);
    graphic->SetTextString(u"");
    // Clears the layer flags while the inner symbol is made, so that those of the marker's own
    // layer do not reach the layers inside it. They come back when the function ends.
    const ScopedValue flags(m_layerFlags, {});
    if (const auto graphicSymbol = CreateGraphicSymbol(symbol)) graphic->SetSymbol(graphicSymbol);
}

Ref<IGeometry> SymbolConverter::CreateGraphicGeometry(IUnknown* symbol) {
    if (const auto simple = Query<ISimpleMarkerSymbol>(symbol))
        return CreateSimpleMarkerGeometry(simple->Style());
    if (const auto arrow = Query<IArrowMarkerSymbol>(symbol))
        return CreateArrowGeometry(arrow->Length(), arrow->Width());
    if (const auto hashes = Query<IHashLineSymbol>(symbol)) return CreateHashGeometry(hashes->Width());
    // Tested before the plain fill below, since a picture fill may answer as a fill too and would
    // then get the text background's geometry.
    if (Answers<IPictureFillSymbol>(symbol) || Answers<IPictureMarkerSymbol>(symbol)) {
        // A picture of unknown size gives a rectangle of 0 by 0, not a failure. Height is passed
        // before width.
        const WKSPoint size = GetPictureSize(symbol).value_or(WKSPoint{0, 0});
        return CreateRectangleGeometry(size.Y, size.X);
    }
    return Answers<IFillSymbol>(symbol) ? Query<IGeometry>(m_state.textBackgroundObject) : nullptr;
}

Ref<ICIMSymbol> SymbolConverter::CreateGraphicSymbol(IUnknown* symbol) {
    if (const auto simple = Query<ISimpleMarkerSymbol>(symbol))
        return CreateSimpleMarkerGraphicSymbol(simple);
    if (Answers<IArrowMarkerSymbol>(symbol)) {
        const auto fill = CreateSolidFillLayer(symbol);
        NameSymbolLayer(fill);
        return CreateCIMSymbolWithLayer<CIMPolygonSymbol>(fill);
    }
    // Just the background colour of the picture is used here, as a solid fill. This test has to
    // stay ahead of the one for plain fills, which a picture fill may pass as well.
    if (const auto picture = Query<IPictureFillSymbol>(symbol)) {
        return ConvertFillPart(CreateSolidFillSymbol(picture->BackgroundColor()));
    }
    if (const auto fill = Query<IFillSymbol>(symbol)) return ConvertFillPart(fill);
    if (const auto hashes = Query<IHashLineSymbol>(symbol)) return ConvertLinePart(hashes->HashSymbol());
    const auto picture = Query<IPictureMarkerSymbol>(symbol);
    return picture ? ConvertFillPart(CreateSolidFillSymbol(picture->BackgroundColor())) : nullptr;
}

// Crosses enclose no area and become line symbols; the other styles become polygon symbols. Layers
// appended earlier lie above later ones, so the outline goes in before the fill, and a cross
// before its wider copy.
Ref<ICIMSymbol> SymbolConverter::CreateSimpleMarkerGraphicSymbol(ISimpleMarkerSymbol* marker) {
    if (!IsCross(marker->Style())) {
        auto area = GetOrCreateCIMSymbol(nullptr, marker, SymbolKind::Polygon);
        if (const auto outline = CreateStrokeFromLineSymbol(marker)) AppendLayer(area, outline);
        // The fill is required, and without it the result is null; a missing outline is accepted.
        return SUCCEEDED(AppendLayer(area, CreateSolidFillLayer(marker))) ? area : nullptr;
    }

    auto lines = GetOrCreateCIMSymbol(nullptr, marker, SymbolKind::Line);
    if (const auto stroke = CreateStrokeFromLineSymbol(marker, kCrossLineWidth)) AppendLayer(lines, stroke);
    if (!marker->Outline()) return lines;

    // The outline of a cross is a wider cross below it.
    const auto color = ConvertColorWithTransparency(marker->OutlineColor());
    // An outline size of 1 gives a lower cross 2 wide, which shows 0.95 on either side of the
    // upper one of 0.1.
    if (const auto outline = CreateStrokeFromLineSymbol(marker, 2 * marker->OutlineSize(), color)) {
        outline->SetLocked(true);
        AppendLayer(lines, outline);
    }
    return lines;
}

}  // namespace mapweave
