#pragma once

#include "platform/graphics/Canvas.h"

enum class olvanPraxClipCombineMode {
    Intersect = 0,
    Union = 1,
    ExclusiveOr = 2,
    Difference = 3,
    Replace = 256
};

// What a clip bracket does with the clip that is in force when it opens.
enum class olvanPraxClipPushMode { Nested = 3, Replaceable = 16, MetaRegion = 17 };

enum class olvanPraxGroupBlendingMode { Normal = 1 };

namespace Prax {

// Any combination of kFill and kStroke.
using DrawOperations = uint32_t;
inline constexpr DrawOperations kFill = 1;
inline constexpr DrawOperations kStroke = 2;

// Most characters draw a glyph of a few curves at least, so a text is not outlined where its characters have
// less room than this each; and what a player says of it then.
inline constexpr size_t kLeastPointsPerCharacter = 4;
inline constexpr TextView kTextBeyondPoints = u"text beyond the points that one marker may hold";

struct PixelRect {
    int32_t x, y, width, height;
};

// All that a player draws leaves it through these, which a back end implements. They take the
// transformations, the fill and the stroke from the canvas. S_FALSE means that the back end cannot represent
// what it was given. A hook that opens no bracket leaves `handle` as it was.
class OutputHooks {
public:
    virtual ~OutputHooks() = default;

    // Binds the player to the canvas, which must outlive the playing.
    virtual HRESULT SetOutputRect(IPraxCanvas& canvas, const Vollat::DRect& output) = 0;

    virtual HRESULT impDrawPath(const IPraxPath& path, DrawOperations operations) = 0;
    virtual HRESULT impDrawRectangle(const Vollat::DRect& rect, DrawOperations operations) = 0;
    virtual HRESULT impDrawEllipse(Vollat::DPoint centre, Vollat::DPoint radii, double rotation,
                                   DrawOperations operations) = 0;

    virtual HRESULT impReplaceClipping(const IPraxPath& path) = 0;
    virtual HRESULT impReplaceRectClipping(const WKSEnvelope& rect) = 0;
    virtual HRESULT impSetClipping(const IPraxPath& path, olvanPraxClipCombineMode mode) = 0;
    virtual HRESULT impSetRectClipping(const WKSEnvelope& rect, olvanPraxClipCombineMode mode) = 0;
    virtual HRESULT impBracketOpenColorSubstitution(const IPraxColor& color, int32_t& handle) = 0;
    virtual HRESULT impClippingReset(olvanPraxClipCombineMode mode) = 0;

    virtual HRESULT impBracketOpenIsolatedGroup(double opacity, olvanPraxGroupBlendingMode blending,
                                                int32_t& handle) = 0;
    virtual HRESULT impBracketOpen(int32_t& handle) = 0;
    virtual HRESULT impBracketOpenClipping(olvanPraxClipPushMode mode, int32_t& handle) = 0;
    virtual HRESULT impBracketClose(int32_t handle) = 0;

    virtual HRESULT impCreateCompatibleImage(const IPraxImage& image, const IPraxColorMap& colorMap,
                                             IPraxCompatibleImage& compatible) = 0;
    virtual HRESULT impDrawCompatibleImage(const IPraxCompatibleImage& image, const PixelRect& source,
                                           const WKSEnvelope& destination, olvanPraxTextureFilter filter) = 0;

    // The text must have been laid out on the canvas.
    virtual HRESULT impDrawText(const Text& text, bool asPaths) = 0;

    // The player has had to leave something out, of the kind named: a noun phrase in the singular that starts
    // with its noun, such as "mask", so that a caller can put a count before it and a plural ending on its
    // first word. What is drawn otherwise than asked, and not left out, is followed by how it is drawn after
    // a colon: "text in a vertical writing-mode: drawn horizontally"; so is why it was left out where that
    // needs saying: "image linked to a.png: left out, since ...". Answers S_FALSE.
    virtual HRESULT impReportUnsupported(TextView kind) = 0;

    // Whether the output has room for so many more points of outlines, such as kLeastPointsPerCharacter for
    // each character of a text. A player asks before it makes the
    // outlines of a text, which may hold any number of glyphs.
    virtual bool impHasRoomForPoints(size_t) const { return true; }

protected:
    IPraxCanvas* m_canvas = nullptr;
};

}  // namespace Prax
