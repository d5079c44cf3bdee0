#include <algorithm>
#include <cmath>
#include <numbers>

#include "markers/BaseToVMFunctions.h"
#include "markers/PaintConversion.h"
#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

constexpr double kUnturned = 1e-12;

constexpr int32_t kNoFontEffects = 0;
constexpr int32_t kLineGapType = 2;
constexpr int32_t kUnhinted = 0;

// Counter-clockwise, where the canvas's angles run clockwise.
double AngleOf(const IPraxFont& font, const AffineMatrix& placement) {
    if (font.rotation != 0) return font.rotation * 180 / std::numbers::pi;
    const SplitTransformation split = splitTransformation(placement);
    const AffineMatrix& r = split.rotation;
    const bool turned =
        (r.A - 1) * (r.A - 1) + r.D * r.D > kUnturned || r.B * r.B + (r.E - 1) * (r.E - 1) > kUnturned;
    return turned ? -split.Degrees() : 0;
}

// The players place the text's box themselves, so the symbol hangs from its top-left corner.
void DescribeText(const Prax::Text& text, const AffineMatrix& placement, ICIMTextSymbol& symbol) {
    const IPraxFont& font = text.font;
    symbol.SetCompatibilityMode(false);
    symbol.SetHorizontalAlignment(CIMHorizontalAlignment::Left);
    symbol.SetVerticalAlignment(CIMVerticalAlignment::Top);
    symbol.SetExtrapolateBaselines(true);
    symbol.SetTextDirection(text.rightToLeft);
    symbol.SetAngle(AngleOf(font, placement));
    symbol.SetKerning(font.kerning);
    symbol.SetUnderline(font.underline);
    symbol.SetStrikethrough(font.strikethrough);
    symbol.SetSmallCapitals(font.smallCapitals);
    symbol.SetTextCase(font.smallCapitals ? CIMTextCase::Lower : CIMTextCase::Normal);
    symbol.SetLetterSpacing(font.letterSpacing * 100);
    symbol.SetWordSpacing(font.WordSpacingPercent());
    symbol.SetFontFamilyName(font.family);
    symbol.SetFontStyleName(font.style);
    symbol.SetHeight(Prax::MatrixScale(placement, font.size));
    symbol.SetLetterWidth(font.stretch * 100);
    symbol.SetFontEffects(kNoFontEffects);
    symbol.SetLineGapType(kLineGapType);

    // The text was measured as shaped with or without its ligatures and without hinting, and has to come out
    // as wide as that.
    symbol.SetLigatures(font.ligatures);
    symbol.SetHinting(kUnhinted);
}

// Whether the placement turns and scales alike in every direction, which is all that a text graphic can do.
bool IsSimilarity(const AffineMatrix& m) {
    const double across = m.A * m.A + m.D * m.D, down = m.B * m.B + m.E * m.E, skew = m.A * m.B + m.D * m.E;
    const double scale = std::max(across, down);
    return std::abs(across - down) <= kUnturned * scale && std::abs(skew) <= kUnturned * scale;
}

}  // namespace

HRESULT BaseToVMFunctions::DrawText(const IPraxCanvas& canvas, const Prax::Text& text, bool asPaths,
                                    const IPraxColor* color, Prax::DrawOperations operations) {
    // A text graphic can be neither mirrored, slanted, stretched one way nor bent.
    const bool mirrored = geometry::Determinant(canvas.Transformation()) < 0;
    const AffineMatrix placement =
        canvas.Transformation() * canvas.WorldTransformation() * canvas.TextTransformation();
    if (DrawTextAsPaths || asPaths || mirrored || canvas.IsTextOnPath() || !IsSimilarity(placement)) {
        if (!HasRoomForPoints(text.string.size() * Prax::kLeastPointsPerCharacter))
            return Unsupported(Prax::kTextBeyondPoints);
        for (const IPraxPath& outline : canvas.TextOutlines()) {
            RETURN_IF_FAILED(DrawPath(canvas, outline, Prax::kFill));
        }
        return S_OK;
    }

    if (geometry::Determinant(placement) == 0) return S_OK;
    // The symbol's top is an em above the baseline, below the top of the box, in the text's own direction.
    const Vollat::DPoint corner =
        placement * Vollat::DPoint{0, text.font.size - text.VerticalExtent().baseline};
    if (!Prax::IsFinite(placement) || !Prax::IsFinite(corner)) return Unsupported(u"text out of range");

    const auto symbol = Create<CIMTextSymbol>();
    const auto paint = Create<CIMPolygonSymbol>();
    if (!symbol || !paint) return E_FAIL;
    DescribeText(text, placement, *symbol);
    const HRESULT painted =
        color ? AddFillLayer(IPraxSolidPattern{*color}, paint->SymbolLayers())
              : convertOperationsToSymbolLayers(canvas, operations, paint->SymbolLayers(), true);
    if (FAILED(painted)) Unsupported(u"text with a paint that cannot be carried over");
    symbol->SetSymbol(paint);

    // A text graphic holds its characters, and one point.
    if (!m_points->Take(text.string.size() + 1, {MarkerPoints::Graphics}))
        return Unsupported(Prax::kTextBeyondPoints);
    // The marker's y axis points up. A text may stand partly or wholly outside the frame, as its outlines do.
    m_level.marker->SetFrameOption(true);
    return AppendGraphic(geometry::MakePoint({corner.X, canvas.Size().Y - corner.Y}, m_spatialReference),
                         symbol, text.string);
}

}  // namespace mapweave
