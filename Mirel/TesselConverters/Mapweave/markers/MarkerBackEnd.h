/*
 * Passes the drawing calls of a player on to the builder of vector markers, with both as bases of
 * one object. SetOutputRect has to come first, as it initialises the builder. Shapes are reduced
 * to paths, and clips are opened one inside another until a reset or a replacement closes them.
 * Brackets are opened and closed on the canvas and in the builder under one handle, and what a
 * marker cannot express goes to Unsupported.
 */
#pragma once

#include "markers/BaseToVMFunctions.h"

namespace mapweave {

// Joins a player to the builder, with the hooks that the EMF and SVG back ends have in common. Each of those
// adds impBracketOpenIsolatedGroup and impDrawText.
template <class Player>
class MarkerBackEnd : public Player, public BaseToVMFunctions {
public:
    explicit MarkerBackEnd(ICIMVectorMarker* target) : BaseToVMFunctions(target) {}

    HRESULT SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect& output) override {
        // This override hides the player's own version, so the call below is needed for the player
        // to be set up as well.
        Init(output);
        return Player::SetOutputRect(canvas, output);
    }

    HRESULT impDrawPath(const IPraxPath& path, Prax::DrawOperations operations) override {
        // The base class depends on the template parameter, so m_canvas is found only through
        // this.
        return BaseToVMFunctions::DrawPath(*this->m_canvas, path, operations);
    }

    HRESULT impDrawRectangle(const Vollat::DRect& rect, Prax::DrawOperations operations) override {
        // Goes through the virtual impDrawPath, so a derived class that overrides it receives
        // rectangles and ellipses too.
        return impDrawPath(RectanglePath(rect), operations);
    }

    HRESULT impDrawEllipse(Vollat::DPoint centre, Vollat::DPoint radii, double rotation,
                           Prax::DrawOperations operations) override {
        IPraxPath path;
        path.AddEllipse(centre, radii, rotation);
        return impDrawPath(path, operations);
    }

    HRESULT impReplaceClipping(const IPraxPath& path) override {
        // The old clips have to be closed first, or the new one would open inside them and only
        // narrow them. Those outside the innermost group stay, so replacing within a bracket
        // cannot draw beyond the clip around it.
        RETURN_IF_FAILED(impClippingReset(olvanPraxClipCombineMode::Replace));
        return openClipping(*this->m_canvas, path, false);
    }

    HRESULT impReplaceRectClipping(const WKSEnvelope& rect) override {
        return impReplaceClipping(RectanglePath(rect));
    }

    HRESULT impSetClipping(const IPraxPath& path, olvanPraxClipCombineMode mode) override {
        using enum olvanPraxClipCombineMode;
        if (mode == Replace) return impReplaceClipping(path);
        // Clips opened one inside another can only take away from what is visible. Intersect and
        // Difference do that, whereas a union or an exclusive or could show again what an earlier
        // clip hid.
        if (mode != Intersect && mode != Difference) return Unsupported(ClipKind(mode));
        return openClipping(*this->m_canvas, path, mode == Difference);
    }

    HRESULT impSetRectClipping(const WKSEnvelope& rect, olvanPraxClipCombineMode mode) override {
        using enum olvanPraxClipCombineMode;
        if (mode == Replace) return impReplaceRectClipping(rect);
        if (mode != Intersect && mode != Difference) return Unsupported(ClipKind(mode));
        // Unlike a replacement, which turns the rectangle into a path, this leaves it to the
        // builder as a rectangle.
        return openRectClipping(*this->m_canvas, rect, mode == Difference);
    }

    HRESULT impBracketOpenColorSubstitution(const IPraxColor&, int32_t&) override {
        // Nothing is opened here, and the handle keeps the value it came with.
        return Unsupported(u"mix mode of black, white or no-op");
    }

    // Closes every clip of the innermost group.
    HRESULT impClippingReset(olvanPraxClipCombineMode mode) override {
        using enum olvanPraxClipCombineMode;
        // Checked before anything is closed, so a refused mode leaves the clips as they were.
        if (mode != Difference && mode != Replace) return Unsupported(ClipKind(mode));
        while (IsClippingActive()) RETURN_IF_FAILED(closeClipping());
        return S_OK;
    }

    HRESULT impBracketOpen(int32_t& handle) override {
        // The handle is assigned before the builder is called, so the caller has it even if the
        // builder fails, and both sides know the bracket by the same number.
        return IntBracketOpen(handle = this->m_canvas->OpenGroup());
    }

    // Whatever the mode, the clips around the bracket stay in force inside it.
    HRESULT impBracketOpenClipping(olvanPraxClipPushMode, int32_t& handle) override {
        return IntBracketOpen(handle = this->m_canvas->OpenClipBracket());
    }

    HRESULT impBracketClose(int32_t handle) override {
        // The canvas goes first: if it refuses the handle, the builder's bracket stays open and
        // unchanged.
        RETURN_IF_FAILED(this->m_canvas->CloseBracket(handle));
        IntBracketClose(handle);
        return S_OK;
    }

    HRESULT impCreateCompatibleImage(const IPraxImage& image, const IPraxColorMap& colorMap,
                                     IPraxCompatibleImage& compatible) override {
        // Only pairs the picture with its colour map. The colours are not replaced in the pixels
        // but become the marker's colour substitutions when the image is drawn.
        compatible = {image, colorMap};
        return S_OK;
    }

    HRESULT impDrawCompatibleImage(const IPraxCompatibleImage& image, const Prax::PixelRect& source,
                                   const WKSEnvelope& destination, olvanPraxTextureFilter filter) override {
        return DrawCompatibleImage(*this->m_canvas, image, source, destination, filter);
    }

    HRESULT impReportUnsupported(TextView kind) override { return Unsupported(kind); }
    bool impHasRoomForPoints(size_t points) const override { return HasRoomForPoints(points); }

private:
    static TextView ClipKind(olvanPraxClipCombineMode mode) {
        using enum olvanPraxClipCombineMode;
        return mode == Union ? u"clip united with the one before" : u"clip combined by exclusive or";
    }

    static IPraxPath RectanglePath(const Vollat::DRect& rect) {
        IPraxPath path;
        path.AddRectangle(rect);
        return path;
    }
};

}  // namespace mapweave
