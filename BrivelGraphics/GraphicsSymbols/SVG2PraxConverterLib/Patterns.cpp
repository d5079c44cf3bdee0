#include <algorithm>
#include <cmath>
#include <map>
#include <queue>

#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/Limits.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

namespace {

// A length of the bounding box: a fraction of it, or a percentage.
double BoxFraction(LengthValue length, double side) {
    return (length.IsPercent() ? length.number / 100.0 : length.number) * side;
}

bool IsUrl(const StyleValue* paint) {
    return paint && paint->kind == StyleValueKind::Url;
}

// Whether two of the boxes share some area; boxes that only touch share none. Sweeping along x, the boxes
// that reach past the left side of the next one all share that line, so until two overlap their spans of y
// are apart and the one that starts last below the next one's top is the only one that may reach into it.
bool AnyOverlap(std::vector<Vollat::DRect> boxes) {
    std::erase_if(boxes, [](const Vollat::DRect& box) { return !(Width(box) > 0 && Height(box) > 0); });
    std::ranges::sort(boxes, {}, &Vollat::DRect::XMin);
    std::map<double, double> reaching;  // from the bottom of each box that reaches past the sweep to its top
    std::priority_queue<std::pair<double, double>, std::vector<std::pair<double, double>>, std::greater<>>
        ends;
    for (const Vollat::DRect& box : boxes) {
        for (; !ends.empty() && ends.top().first <= box.XMin; ends.pop()) reaching.erase(ends.top().second);
        const auto above = reaching.lower_bound(box.YMax);
        if (above != reaching.begin() && std::prev(above)->second > box.YMin) return true;
        reaching.emplace(box.YMin, box.YMax);
        ends.emplace(box.XMax, box.YMin);
    }
    return false;
}

}  // namespace

// Where the tiles go on the shape.
struct SVGFunctions::TileGrid {
    Vollat::DRect tile;      // the first one, in the pattern's own space
    AffineMatrix placement;  // from the pattern's space to the shape's
    AffineMatrix content;    // from the content to the tile at the origin
    double firstColumn, firstRow, columns, rows;
    bool overflows;  // the content reaches beyond its tile, which hides that part
};

void SVGFunctions::RecordPattern(const PatternElement& pattern, PatternRecorder& recorder) {
    const PatternElement* content = nullptr;
    Follow(pattern, [&] { InheritPattern(pattern, recorder, content); });
    if (!content) return;
    // The pattern's transform, wherever it comes from, turns about the pattern's own origin; a pattern draws
    // nothing of its own, so the box of what it draws is empty.
    if (auto& transforms = recorder.tile.transforms; transforms && !transforms->empty()) {
        DrawStyled(pattern, [&] {
            const Vollat::DPoint origin = TransformOrigin(
                *transforms, [] { return kEmptyEnvelope; }, transforms->size());
            if (origin.X == 0 && origin.Y == 0) return;
            transforms->insert(transforms->begin(),
                               {TransformKind::Translate, 0, float(origin.X), float(origin.Y)});
            transforms->push_back({TransformKind::Translate, 0, float(-origin.X), float(-origin.Y)});
        });
    }
    // Its tile always clips what reaches past it, which is said where the content does.
    recorder.showsOverflow = recorder.showsOverflow || ShowsOverflow(pattern);

    // The content inherits from where its pattern stands, not from the shape that it fills.
    const auto* entry = m_finder.findElementById(content->id);
    const ScopedValue styles(m_styles, entry ? entry->styleStack : StyleStack());
    const ScopedValue recording(m_patternRecorder, &recorder);
    RecordPatternContent(*content);
}

// Takes what the pattern gives that the recorder lacks, then goes on to the pattern it refers to. The
// content is that of the first pattern that has any.
void SVGFunctions::InheritPattern(const PatternElement& pattern, PatternRecorder& recorder,
                                  const PatternElement*& content) {
    PatternTile& tile = recorder.tile;
    if (tile.units == CoordinateUnits::Unknown) tile.units = pattern.patternUnits;
    if (tile.contentUnits == CoordinateUnits::Unknown) tile.contentUnits = pattern.patternContentUnits;
    for (auto side : {&Rectangle::x, &Rectangle::y, &Rectangle::width, &Rectangle::height}) {
        if (!(tile.place.*side).IsGiven()) tile.place.*side = pattern.*side;
    }
    if (!tile.viewBox.IsGiven()) tile.viewBox = pattern.viewBox;
    if (tile.aspect.unset) tile.aspect = pattern.preserveAspectRatio;
    if (!tile.transforms && pattern.hasTransform) tile.transforms = pattern.transformations;
    if (!recorder.texture && pattern.textureFilter != OlvanPatternProperties().textureFilter) {
        recorder.texture = {olvanPraxTextureFilter{Truncate(pattern.textureFilter)},
                            Truncate(pattern.wrapModeX), Truncate(pattern.wrapModeY),
                            transformListToMatrix(pattern.brushTransform)};
    }
    if (!content && !pattern.children.empty()) content = &pattern;

    if (const auto* base = dynamic_cast<const PatternElement*>(FindReferenced(pattern.iri)))
        Follow(*base, [&] { InheritPattern(*base, recorder, content); });
}

// Shapes are recorded in the coordinates of the content, with their paint.
void SVGFunctions::RecordPatternContent(const PatternElement& content) {
    const StyleScope style(m_styles, content);
    const ScopedValue inDefinitions(m_inDefinitions, false);
    const ScopedCanvasState state(*m_canvas);
    m_canvas->SetTransformation(kIdentity);
    Follow(content, [&] { DrawChildren(content); });
}

// The paint of a pattern or gradient inside a tile is left out, and one that leads back to the tile being
// recorded paints nothing, as a reference to nothing does; the shape's other paint is drawn all the same, and a
// reference to anything else gives way to its colour.
void SVGFunctions::RecordPatternItem(const Shape& shape, IPraxPath path) {
    for (const StyleProperty property : {StyleProperty::Fill, StyleProperty::Stroke}) {
        StyleValue color;
        const StyleValue* paint = FallBack(m_styles.get(property), color);
        if (IsUrl(paint) && !LeadsBackToTile(*paint))
            impReportUnsupported(u"paint of a gradient or pattern inside a pattern's tile");
    }
    const DrawOperations operations = setupFillAndStroke(HasNoDefaultFill(shape), true).operations;
    if (operations == 0) return;
    m_patternRecorder->items.push_back({std::move(path), m_canvas->Transformation(), operations,
                                        m_canvas->Fill(), m_canvas->Stroke(), m_patternRecorder->clips});
}

// Whether the paint is a pattern whose content, perhaps that of a pattern it refers to, is being recorded.
bool SVGFunctions::LeadsBackToTile(const StyleValue& paint) {
    const auto* pattern = dynamic_cast<const PatternElement*>(FindReferenced(paint.text));
    std::vector<const PatternElement*> seen;
    while (pattern && pattern->children.empty() && std::ranges::count(seen, pattern) == 0) {
        seen.push_back(pattern);
        Spend(seen.size());
        pattern = dynamic_cast<const PatternElement*>(FindReferenced(pattern->iri));
    }
    return pattern && std::ranges::count(m_followed, pattern) > 0;
}

// Inside a tile, an element's own clip path cuts what it records there. The clips of the elements around it
// there are already in force, and those around the pattern have no part in its content.
void SVGFunctions::RecordClipped(const BoxOf& box, const Content& content) {
    const String id = OwnClipPathId();
    std::optional<IPraxMultiPath> area = id.empty() ? std::nullopt : ClipArea(id, box);
    if (!area) return content();
    if (area->empty()) return;
    area->Transform(m_canvas->Transformation());
    TileClips& clips = m_patternRecorder->clips;
    clips.push_back(std::make_shared<const IPraxMultiPath>(std::move(*area)));
    const OnExit pop([&] { clips.pop_back(); });
    content();
}

// The tiles cover the shape and are clipped to it. A tile without area draws nothing.
void SVGFunctions::tilePattern(const PatternRecorder& pattern, const IPraxPath& shape) {
    if (pattern.items.empty() || shape.IsEmpty()) return;
    const PatternTile& attributes = pattern.tile;
    const Vollat::DRect box = shape.QueryEnvelope();
    const Vollat::DPoint boxSize = {Width(box), Height(box)};

    TileGrid grid;
    const Rectangle& place = attributes.place;
    if (attributes.units == CoordinateUnits::UserSpaceOnUse) {
        const Vollat::DPoint corner = Pixels(place.x, place.y);
        grid.tile = EnvelopeOf(corner, corner + Pixels(place.width, place.height));
        if (PixelsX(place.width) <= 0 || PixelsY(place.height) <= 0) return;
    } else {
        const Vollat::DPoint corner = {box.XMin + BoxFraction(place.x, boxSize.X),
                                       box.YMin + BoxFraction(place.y, boxSize.Y)};
        const Vollat::DPoint size = {BoxFraction(place.width, boxSize.X),
                                     BoxFraction(place.height, boxSize.Y)};
        if (!(size.X > 0 && size.Y > 0)) return;
        grid.tile = EnvelopeOf(corner, corner + size);
    }
    const Vollat::DPoint tileSize = {Width(grid.tile), Height(grid.tile)};

    if (attributes.viewBox.IsGiven()) {
        if (!(attributes.viewBox.width > 0 && attributes.viewBox.height > 0)) return;
        AspectRatio aspect = attributes.aspect;
        if (aspect.unset) aspect.alignment = AspectAlignment::XMidYMid;
        grid.content = computeViewportTransform({0, 0}, attributes.viewBox, tileSize, aspect);
    } else if (attributes.contentUnits == CoordinateUnits::ObjectBoundingBox) {
        grid.content = Scaling(boxSize.X, boxSize.Y);
    } else {
        grid.content = kIdentity;
    }
    grid.placement = transformListToMatrix(attributes.transforms.value_or(TransformList()));

    // The columns and rows of tiles that the shape reaches, in the pattern's space.
    IPraxPath reach = shape;
    reach.Transform(InvertMatrix(grid.placement));
    const Vollat::DRect extent = reach.QueryEnvelope();
    grid.firstColumn = std::floor((extent.XMin - grid.tile.XMin) / tileSize.X);
    grid.firstRow = std::floor((extent.YMin - grid.tile.YMin) / tileSize.Y);
    grid.columns = std::ceil((extent.XMax - grid.tile.XMin) / tileSize.X) - grid.firstColumn;
    grid.rows = std::ceil((extent.YMax - grid.tile.YMin) / tileSize.Y) - grid.firstRow;

    size_t tileWork = 0;
    grid.overflows = false;
    for (const PatternItem& item : pattern.items) {
        const AffineMatrix toTile = grid.content * item.transformation;
        IPraxPath path = item.path;
        path.Transform(toTile);
        const Vollat::DRect drawn = path.QueryEnvelope();
        const double margin = item.operations & kStroke ? MatrixScale(toTile, item.stroke.width) / 2 : 0;
        grid.overflows = grid.overflows || drawn.XMin - margin < 0 || drawn.YMin - margin < 0 ||
                         drawn.XMax + margin > tileSize.X || drawn.YMax + margin > tileSize.Y;
        tileWork += limits::kSvgElementWork + item.path.PointCount();
        for (const auto& clip : item.clips) {
            for (const IPraxPath& outline : *clip) tileWork += outline.PointCount();
        }
    }

    // Tiles may use up half of the work, so that what follows them can still be drawn.
    const double work = grid.columns * grid.rows * tileWork;
    if (!(m_work + work <= limits::kSvgRepeatedWork / 2)) {
        impReportUnsupported(u"pattern of too many tiles");
        return;
    }
    Spend(static_cast<size_t>(work));
    if (grid.overflows && pattern.showsOverflow) impReportUnsupported(kOverflowShown);

    Bracket clip(*this);
    impBracketOpenClipping(olvanPraxClipPushMode::Nested, clip.handle);
    impSetClipping(shape, olvanPraxClipCombineMode::Intersect);
    DrawTiles(pattern, grid);
}

void SVGFunctions::DrawTiles(const PatternRecorder& pattern, const TileGrid& grid) {
    // The fill-opacity of the shape fades each shape of the tiles, as if none of them overlapped.
    const StyleValue* opacity = m_styles.get(StyleProperty::FillOpacity);
    std::vector<PatternItem> faded;
    if (opacity && opacity->number < 1) {
        faded = pattern.items;
        const double fade = std::max(0.0, double(opacity->number));
        for (PatternItem& item : faded) {
            FadePaint(item.fill.pattern, fade);
            FadePaint(item.stroke.pattern, fade);
        }
        if (ShapesMayOverlap(pattern.items))
            impReportUnsupported(u"fill-opacity of a tile of shapes that may overlap");
    }
    const std::vector<PatternItem>& items = faded.empty() ? pattern.items : faded;
    const ScopedCanvasState state(*m_canvas);
    const AffineMatrix shapeSpace = m_canvas->Transformation();
    const Vollat::DPoint size = {Width(grid.tile), Height(grid.tile)};
    // Counted apart from the first, which may be too large a number to count on.
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column) {
            const AffineMatrix tile = shapeSpace * grid.placement *
                                      Translation(grid.tile.XMin + (grid.firstColumn + column) * size.X,
                                                  grid.tile.YMin + (grid.firstRow + row) * size.Y);
            m_canvas->SetTransformation(tile);
            Bracket tileClip(*this);
            if (grid.overflows) ClipToRectangle(tileClip, {0, 0}, size);
            for (const PatternItem& item : items) DrawTileItem(item, tile * grid.content);
        }
    }
}

// A shape that paints both a fill and a stroke overlaps itself; the pictures stay opaque anyway.
bool SVGFunctions::ShapesMayOverlap(const std::vector<PatternItem>& items) {
    std::vector<Vollat::DRect> boxes;
    for (const PatternItem& item : items) {
        if (item.picture) continue;
        const bool stroked = item.operations & kStroke && item.stroke.width > 0;
        if (stroked && item.operations & kFill) return true;
        IPraxPath path = item.path;
        path.Transform(item.transformation);
        Vollat::DRect box = path.QueryEnvelope();
        const double margin = stroked ? MatrixScale(item.transformation, item.stroke.width) / 2 : 0;
        boxes.push_back({box.XMin - margin, box.YMin - margin, box.XMax + margin, box.YMax + margin});
    }
    return AnyOverlap(std::move(boxes));
}

// Inside the clips of the item, from the outermost, in the coordinates of the content.
void SVGFunctions::DrawTileItem(const PatternItem& item, const AffineMatrix& content, size_t clip) {
    if (clip < item.clips.size()) {
        m_canvas->SetTransformation(content);
        Bracket bracket(*this);
        impBracketOpenClipping(olvanPraxClipPushMode::Nested, bracket.handle);
        impSetClippingPaths(*item.clips[clip], olvanPraxClipCombineMode::Intersect);
        return DrawTileItem(item, content, clip + 1);
    }
    m_canvas->SetTransformation(content * item.transformation);
    if (item.picture) return DrawPicture(*item.picture, item.path.QueryEnvelope(), item.aspect);
    m_canvas->Fill() = item.fill;
    m_canvas->Stroke() = item.stroke;
    impDrawPath(item.path, item.operations);
}

// A gradient or pattern in units of the box cannot apply to the stroke of a shape whose box has no width or
// height, which takes the colour written after the reference instead, or none. Returns whether a stroke is left.
bool SVGFunctions::StrokeWithoutBox(Paint& paint, const IPraxPath& path) {
    const StyleValue* stroke = m_styles.get(StyleProperty::Stroke);
    const Vollat::DRect box = path.QueryEnvelope();
    if (!IsUrl(stroke) || (Width(box) > 0 && Height(box) > 0)) return true;
    const TextView id = TextView(stroke->text).substr(stroke->text.starts_with(u'#') ? 1 : 0);
    const auto* entry = m_finder.findElementById(id);
    const Element* server = entry ? entry->element : nullptr;
    if (const auto* gradient = dynamic_cast<const Gradient*>(server)) {
        size_t steps = 0;
        const bool inBox = InBoxUnits(*gradient, m_finder, steps);
        Spend(steps);
        if (!inBox) return true;
        paint.stroke.gradient.reset();
    } else if (dynamic_cast<const PatternElement*>(server)) {
        const PatternTile& tile = paint.stroke.pattern.tile;
        if (tile.units == CoordinateUnits::UserSpaceOnUse &&
            (tile.contentUnits != CoordinateUnits::ObjectBoundingBox || tile.viewBox.IsGiven())) {
            return true;
        }
        paint.stroke.pattern = {};
    } else {
        return true;
    }
    StyleValue after;
    const StyleValue* color = ColorAfter(*stroke, after);
    if (const TextView lost = LostPaint(color); !lost.empty()) impReportUnsupported(lost);
    if (color->kind != StyleValueKind::Normal) return false;
    const IPraxColor drawn = ColorOf(color, m_styles.get(StyleProperty::StrokeOpacity));
    IPraxStroke& operation = m_canvas->Stroke() = CreateSimpleStrokeOp8({drawn});
    return setupStrokeOperation(m_styles, operation) && drawn.alpha != 0;
}

// Only the inside of a shape is tiled; the pattern of a stroke is left out, and so is that of a text.
void SVGFunctions::discardStrokePattern(const PatternRecorder& pattern) {
    if (!pattern.items.empty()) impReportUnsupported(u"pattern of a stroke or a text");
}

}  // namespace Prax
