#include <numbers>

#include "model/older/display.h"
#include "model/older/pictures.h"
#include "model/older/symbols.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/display/DeviceContext.h"
#include "platform/geometry/Objects.h"
#include "platform/geometry/Regions.h"
#include "platform/graphics/Metafile.h"
#include "platform/imaging/Bitmaps.h"
#include "platform/mapping/Fonts.h"

// What a marker covers when it is drawn. Shapes are made in points about the origin, with y upwards.
namespace host {
namespace {

using namespace geometry;

WKSEnvelope Centred(double width, double height) {
    return {-width / 2, -height / 2, width / 2, height / 2};
}

Path BoxShape(double width, double height) {
    Path path;
    path.AddRectangle(Centred(width, height));
    return path;
}

Path PolygonShape(std::initializer_list<WKSPoint> corners) {
    Path path;
    path.AddLines(corners, true);
    return path;
}

Path CrossShape(double span, bool diagonal) {
    const double thickness = span / 10;
    const double arm = diagonal ? span * std::numbers::sqrt2 - thickness : span;
    const Path bars[] = {BoxShape(arm, thickness), BoxShape(thickness, arm)};
    Path cross = Unite(bars);
    if (diagonal) cross.Transform(Rotation(std::numbers::pi / 4));
    return cross;
}

Path SimpleShape(ISimpleMarkerSymbol* marker) {
    const double span = marker->Size() + (marker->Outline() ? marker->OutlineSize() : 0);
    const double half = span / 2;
    Path path;
    switch (marker->Style()) {
        case SimpleMarkerStyle::Circle:
            path.AddEllipse(Centred(span, span));
            break;
        case SimpleMarkerStyle::Square:
            return BoxShape(span, span);
        case SimpleMarkerStyle::Cross:
            return CrossShape(span, false);
        case SimpleMarkerStyle::DiagonalCross:
            return CrossShape(span, true);
        case SimpleMarkerStyle::Diamond:
            return PolygonShape({{-half, 0}, {0, half}, {half, 0}, {0, -half}});
    }
    return path;
}

Path ArrowShape(IArrowMarkerSymbol* arrow) {
    const double x = arrow->Length() / 2, y = arrow->Width() / 2;
    return PolygonShape({{-x, y}, {x, 0}, {-x, -y}});
}

// The size is that of the em; the character's cell is centred.
Path GlyphShape(ICharacterMarkerSymbol* marker) {
    const auto typeface = Mirel::FindTypeface(marker->Font());
    if (!typeface) return {};
    const fonts::Glyph& glyph = typeface->GlyphOf(static_cast<char32_t>(marker->CharacterIndex()));
    Path path = glyph.outline;
    path.Transform(Compose(Translation(-glyph.advance / 2, (typeface->Descent() - typeface->Ascent()) / 2),
                           Scaling(marker->Size(), marker->Size())));
    return Simplify(path, FillRule::NonZero);
}

// Width over height; 1 when that is not known.
double AspectOf(IPicture* picture) {
    double width = 0, height = 0;
    const int32_t handle = picture ? picture->Handle() : 0;
    if (const auto bitmap = imaging::FindBitmap(handle)) {
        width = bitmap->width;
        height = bitmap->height;
    } else if (const auto header = GetEnhMetaFileHeader(handle)) {
        width = double(header->rclFrame.right) - header->rclFrame.left;
        height = double(header->rclFrame.bottom) - header->rclFrame.top;
    }
    return width > 0 && height > 0 ? width / height : 1;
}

Path ShapeOf(IMarkerSymbol* marker) {
    if (const auto simple = Query<ISimpleMarkerSymbol>(marker)) return SimpleShape(simple);
    if (const auto arrow = Query<IArrowMarkerSymbol>(marker)) return ArrowShape(arrow);
    if (const auto character = Query<ICharacterMarkerSymbol>(marker)) return GlyphShape(character);
    const auto picture = Query<IPictureMarkerSymbol>(marker);
    return BoxShape(marker->Size() * (picture ? AspectOf(picture->Picture()) : 1), marker->Size());
}

// Turned, offset and in pixels. The offsets of a character turn with it.
Path DrawnShapeOf(IMarkerSymbol* marker, int32_t deviceContext, IScreenTransformation* transformation) {
    const Matrix turn = Rotation(marker->Angle() * std::numbers::pi / 180);
    const Matrix move = Translation(marker->XOffset(), marker->YOffset());
    const double dpi = transformation ? transformation->Resolution()
                                      : display::GetDeviceCaps(deviceContext, display::LOGPIXELSY);

    Path path = ShapeOf(marker);
    path.Transform(Answers<ICharacterMarkerSymbol>(marker) ? Compose(move, turn) : Compose(turn, move));
    path.Transform(Scaling(dpi / 72, dpi / 72));
    return path;
}

HRESULT Place(Path path, IPoint* place, IPolygon* result) {
    const auto parts = Query<IGeometryParts>(result);
    if (!place || !parts) return E_INVALIDARG;
    path.Transform(Translation(place->X(), place->Y()));
    result->SetEmpty();
    return path.IsEmpty() ? S_OK : parts->AddGeometry(MakePolygon(path));
}

class Boundary : public model::Stored<ISymbol> {
    HRESULT QueryBoundary(int32_t deviceContext, IScreenTransformation* transformation, IGeometry* place,
                          IPolygon* boundary) override {
        IMarkerSymbol* marker = As<IMarkerSymbol>();
        if (!marker || As<IMultiLayerMarkerSymbol>()) return E_NOTIMPL;

        const Path shape = DrawnShapeOf(marker, deviceContext, transformation);
        Path box;
        if (!shape.IsEmpty()) box.AddRectangle(shape.Bounds());
        // A character is laid out as text is, with y downwards.
        if (As<ICharacterMarkerSymbol>()) box.Transform(Scaling(1, -1));
        return Place(box, Query<IPoint>(place), boundary);
    }
};

class Outline : public model::Stored<IOutlineMarkerSymbol> {
    HRESULT QueryOutline(int32_t deviceContext, IScreenTransformation* transformation, IPoint* place,
                         IPolygon* outline) override {
        return Place(DrawnShapeOf(As<IMarkerSymbol>(), deviceContext, transformation), place, outline);
    }
};

// An arrow is drawn by its length and width, so a new size scales those.
class ArrowSize : public model::Stored<IMarkerSymbol> {
    HRESULT put_Size(double size) override {
        if (IArrowMarkerSymbol* arrow = As<IArrowMarkerSymbol>(); Size() > 0) {
            arrow->SetLength(arrow->Length() * size / Size());
            arrow->SetWidth(arrow->Width() * size / Size());
        }
        return Stored::put_Size(size);
    }
};

const model::Behaviour<Boundary> kBoundary;
const model::Behaviour<Outline> kOutline;
const model::Behaviour<ArrowSize, ArrowMarkerSymbol> kArrowSize;

}  // namespace
}  // namespace host
