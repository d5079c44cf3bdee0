#include <cmath>

#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/Limits.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

// The tile is the extent of the content: the pattern's own rectangle and transforms play no part.
void SVGFunctions::visit(const PatternElement& pattern) {
    if (!m_patternRecorder) return WalkDefinitions(pattern, pattern);

    const StyleScope style(m_styles, pattern);
    if (pattern.textureFilter != OlvanPatternProperties().textureFilter) {
        m_patternRecorder->texture = {olvanPraxTextureFilter{Truncate(pattern.textureFilter)},
                                      Truncate(pattern.wrapModeX), Truncate(pattern.wrapModeY),
                                      transformListToMatrix(pattern.brushTransform)};
    }
    if (const Element* base = FindReferenced(pattern.iri)) Follow(*base, [&] { Draw(*base); });
    DrawChildren(pattern);
}

void SVGFunctions::RecordPattern(const PatternElement& pattern, PatternRecorder& recorder) {
    const ScopedValue recording(m_patternRecorder, &recorder);
    Follow(pattern, [&] { Draw(pattern); });
}

void SVGFunctions::tilePattern(const PatternRecorder& pattern, const IPraxPath& shape,
                               Vollat::DPoint origin) {
    Vollat::DRect tile = kEmptyEnvelope;
    size_t tileWork = 0;
    for (const PatternItem& item : pattern.items) {
        tile = geometry::Union(tile, item.path.QueryEnvelope());
        tileWork += limits::kSvgElementWork + item.path.PointCount();
    }
    if (geometry::IsEmpty(tile) || shape.IsEmpty()) return;
    const Vollat::DRect extent = shape.QueryEnvelope();
    if (Width(tile) > Width(extent) || Height(tile) > Height(extent)) return;

    const double columns = std::nearbyint(Width(extent) / Width(tile)) + 2;
    const double rows = std::nearbyint(Height(extent) / Height(tile)) + 2;
    // Tiles may use up half of the work, so that what follows them can still be drawn.
    const double work = columns * rows * tileWork;
    if (!(m_work + work <= limits::kSvgRepeatedWork / 2)) {
        impReportUnsupported();
        return;
    }
    Spend(static_cast<size_t>(work));

    Bracket clip(*this);
    impBracketOpenClipping(olvanPraxClipPushMode::Nested, clip.handle);
    impSetClipping(shape, olvanPraxClipCombineMode::Intersect);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const PatternItem& item : pattern.items) {
                IPraxPath path = item.path;
                path.Transform(Translation(origin.X + column * Width(tile), origin.Y + row * Height(tile)));
                if (const DrawOperations operations = setupPatternItemPaint(item.style))
                    impDrawPath(path, operations);
            }
        }
    }
}

// Only the inside of a shape is tiled; the pattern of a stroke is left out, and so is that of a text.
void SVGFunctions::discardStrokePattern(const PatternRecorder& pattern) {
    if (!pattern.items.empty()) impReportUnsupported();
}

}  // namespace Prax
