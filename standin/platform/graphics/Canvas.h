#pragma once

#include "platform/graphics/Text.h"

namespace Prax {

inline constexpr int32_t kNoBracket = -1;

struct CanvasTransformations {
    AffineMatrix device = kIdentity;  // from a player's coordinates to pixels; it also scales strokes
    AffineMatrix world = kIdentity;   // applies before that, to paths but not to strokes
    AffineMatrix text = kIdentity;    // from a text's box to the player's coordinates
};

struct CanvasState {
    CanvasTransformations transformations;
    bool yFlipped = false;
    IPraxSimpleFillOp fill = CreateSimpleFillOp8({kBlack});
    IPraxStroke stroke = CreateSimpleStrokeOp8({kBlack});
};

}  // namespace Prax

// An offscreen canvas, whose y axis points down. It has no pixels: it keeps the state that a player sets and
// that a back end reads when it is told to draw.
class IPraxCanvas {
public:
    explicit IPraxCanvas(Vollat::DPoint size) : m_size(size) {}

    Vollat::DPoint Size() const { return m_size; }

    Prax::CanvasState& State() { return m_state; }

    const AffineMatrix& Transformation() const { return m_state.transformations.device; }
    void SetTransformation(const AffineMatrix& matrix) { m_state.transformations.device = matrix; }

    // Lets a transformation widen the pen and leave the paths as they are.
    const AffineMatrix& WorldTransformation() const { return m_state.transformations.world; }
    void SetInversePenScale(const AffineMatrix& matrix) { m_state.transformations.world = matrix; }

    const AffineMatrix& TextTransformation() const { return m_state.transformations.text; }
    void SetTextTransformation(const AffineMatrix& matrix) { m_state.transformations.text = matrix; }

    // Set while the player's y axis points up, so that text is laid out the other way round.
    bool IsYFlipped() const { return m_state.yFlipped; }
    void SetYFlipped(bool flipped) { m_state.yFlipped = flipped; }

    // The current operations, to read or to change.
    IPraxSimpleFillOp& Fill() { return m_state.fill; }
    IPraxStroke& Stroke() { return m_state.stroke; }
    const IPraxSimpleFillOp& Fill() const { return m_state.fill; }
    const IPraxStroke& Stroke() const { return m_state.stroke; }

    // From the picture's pixels at 96 dpi to those of the canvas.
    void SetReferenceMatrix(const AffineMatrix& matrix) { m_reference = matrix; }

    // One such pixel in the player's coordinates; less on a small canvas, since pictures get enlarged.
    double ReferenceLength() const;

    // Handles count the open brackets from 0. Closing a group brings back the state that it was opened in;
    // closing a clip bracket leaves the state alone. Either closes the brackets inside it too.
    int32_t OpenGroup();
    int32_t OpenClipBracket();
    HRESULT CloseBracket(int32_t handle);

    // The text goes into its box under the present text transformation, or along a path from a distance along
    // it.
    void LayOutText(const Prax::Text& text);
    // The text rises from the path by `rise`, across it at each glyph.
    void LayOutText(const Prax::Text& text, const IPraxPath& baseline, double along = 0, double rise = 0);
    bool IsTextOnPath() const { return m_layout.baseline.has_value(); }

    // Of the text that was laid out last, in the player's coordinates.
    IPraxMultiPath TextOutlines() const;

    // Painting goes past the output hooks, so all that a back end can learn is that it has missed something.
    void PaintGradient(const Prax::GradientFill& gradient, const IPraxPath& path);
    bool WasPaintedOn() const { return m_paintedOn; }

    // The link of what is drawn now; empty for none.
    String hyperlink;

private:
    struct Layout {
        Prax::Text text;
        AffineMatrix placement = Prax::kIdentity;
        std::optional<IPraxPath> baseline;
        double along = 0;
        double rise = 0;
    };

    Vollat::DPoint m_size;
    Prax::CanvasState m_state;
    AffineMatrix m_reference = Prax::kIdentity;
    std::vector<std::optional<Prax::CanvasState>> m_brackets;
    Layout m_layout;
    bool m_paintedOn = false;
};

namespace Prax {

// Puts the canvas's state back when it goes out of scope.
class ScopedCanvasState {
public:
    explicit ScopedCanvasState(IPraxCanvas& canvas) : m_canvas(canvas), m_saved(canvas.State()) {}
    ScopedCanvasState(const ScopedCanvasState&) = delete;
    ~ScopedCanvasState() { m_canvas.State() = std::move(m_saved); }

private:
    IPraxCanvas& m_canvas;
    CanvasState m_saved;
};

inline void BeginHyperLink(IPraxCanvas& canvas, TextView link) {
    canvas.hyperlink = link;
}

inline void EndHyperLink(IPraxCanvas& canvas) {
    canvas.hyperlink.clear();
}

}  // namespace Prax
