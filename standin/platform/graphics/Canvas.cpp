/*
 * Keeps what a player sets between drawing calls. Brackets stack saved states for closing to
 * restore, and a text that is laid out waits in m_layout until TextOutlines turns it into paths.
 * Gradients leave only a flag.
 */
#include "platform/graphics/Canvas.h"

#include <cmath>

namespace {

// Curves are flattened as if the canvas were at least this many pixels across.
constexpr double kSmallestSide = 256;

}  // namespace

double IPraxCanvas::ReferenceLength() const {
    // A canvas 128 pixels across caps this at 0.5; one of 1024 lets the reference scale count up
    // to 4.
    const double pixels =
        std::fmin(Prax::MatrixScale(m_reference, 1), std::max(m_size.X, m_size.Y) / kSmallestSide);
    return Prax::MatrixScale(Prax::InvertMatrix(Transformation()), pixels);
}

int32_t IPraxCanvas::OpenGroup() {
    m_brackets.emplace_back(m_state);
    return static_cast<int32_t>(m_brackets.size()) - 1;
}

int32_t IPraxCanvas::OpenClipBracket() {
    // An empty entry marks a clip bracket, so that closing it restores nothing.
    m_brackets.emplace_back();
    return static_cast<int32_t>(m_brackets.size()) - 1;
}

HRESULT IPraxCanvas::CloseBracket(int32_t handle) {
    if (handle < 0 || handle >= std::ssize(m_brackets)) return E_INVALIDARG;
    // States saved further in are dropped unused: closing 0 of three open brackets brings back the
    // oldest state and leaves none open.
    if (m_brackets[handle]) m_state = std::move(*m_brackets[handle]);
    m_brackets.resize(handle);
    return S_OK;
}

void IPraxCanvas::LayOutText(const Prax::Text& text) {
    m_layout = {text, TextTransformation()};
    if (IsYFlipped())
        Prax::LeftMultiply(m_layout.placement, {1, 0, 0, 0, -1, text.VerticalExtent().box.YMax});
}

// The path is already in the player's coordinates.
void IPraxCanvas::LayOutText(const Prax::Text& text, const IPraxPath& baseline, double along, double rise) {
    m_layout = {text, Prax::kIdentity, baseline, along, rise};
}

IPraxMultiPath IPraxCanvas::TextOutlines() const {
    const auto& [text, placement, baseline, along, rise] = m_layout;
    IPraxMultiPath outlines = baseline ? text.OutlinesAlong(*baseline, along, rise) : text.Outlines();
    outlines.Transform(placement);
    return outlines;
}

void IPraxCanvas::PaintGradient(const Prax::GradientFill& gradient, const IPraxPath& path) {
    m_paintedOn |= !gradient.ramp.empty() && !path.IsEmpty();
}
