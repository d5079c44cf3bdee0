#pragma once

#include <optional>
#include <unordered_map>

#include "BrivelGraphics/GraphicsSymbols/OutputHooks.h"
#include "com/Limits.h"
#include "model/cim/symbols.h"
#include "model/runtime/Types.h"
#include "platform/runtime/Allowance.h"

namespace mapweave {

// The vector-marker builder: turns what a player draws on a canvas into the graphics of a CIM vector marker.
// Each group and each clip becomes a marker nested in the one around it.
class BaseToVMFunctions {
public:
    explicit BaseToVMFunctions(ICIMVectorMarker* target);
    ~BaseToVMFunctions();

    // The picture's y axis points down, and the marker's up.
    void Init(const Vollat::DRect& output);

    // Closing a group also closes what is still open inside it. E_UNEXPECTED for a group that is not open.
    HRESULT IntBracketOpen(int32_t handle);
    HRESULT IntBracketClose(int32_t handle);

    HRESULT openClipping(const IPraxCanvas& canvas, const IPraxPath& path, bool exclude);
    HRESULT openRectClipping(const IPraxCanvas& canvas, const WKSEnvelope& rect, bool exclude);

    // E_UNEXPECTED unless the innermost thing open is a clip.
    HRESULT closeClipping();
    bool IsClippingActive() const;

    HRESULT DrawPath(const IPraxCanvas& canvas, const IPraxPath& path, Prax::DrawOperations operations);

    HRESULT DrawCompatibleImage(const IPraxCanvas& canvas, const IPraxCompatibleImage& image,
                                const Prax::PixelRect& source, const WKSEnvelope& destination,
                                olvanPraxTextureFilter filter);

    // Without a colour the text is painted by the canvas's operations.
    HRESULT DrawText(const IPraxCanvas& canvas, const Prax::Text& text, bool asPaths, const IPraxColor* color,
                     Prax::DrawOperations operations);

    // Sets HasUnsupportedContent, counts the kind, which is named as impReportUnsupported takes it, and
    // answers S_FALSE.
    HRESULT Unsupported(TextView kind);

    // Whether the graphics have room for so many more points within the budget of one drawing.
    bool HasRoomForPoints(size_t points) const { return points <= m_points->Left(MarkerPoints::Graphics); }

    // Past a base, the points that the graphics may hold grow with the size of the picture.
    void AllowPointsFor(uint64_t pictureBytes);

    bool HasUnsupportedContent = false;
    std::vector<std::pair<String, int32_t>> LeftOut;  // how often each kind was met, in the order first met
    bool DrawTextAsPaths = false;

private:
    struct Framed {
        Ref<IEnvelope> envelope;  // null where the marker has no frame
        WKSEnvelope box;
    };

    // The marker's list of graphics and its frame are read once: a level receives graphics and nested markers
    // by the thousand, and nothing else changes either of them while it is played into.
    struct Level {
        Ref<ICIMVectorMarker> marker;
        size_t depth = 0;
        Ref<ICIMMarkerGraphicArray> graphics;
        std::optional<Framed> frame;
    };

    struct StateEntry {
        Level outer;
        int32_t handle;  // kNoBracket for a clip
    };

    // How the crossings of a shape were judged.
    struct Crossings {
        double count;
        bool tangled;
    };
    // The same, for the copies of a large shape that are drawn again.
    struct Judged {
        geometry::Path figures;
        Crossings crossings;
    };

    // BaseToVMFunctions.cpp
    HRESULT OpenNestedMarker(int32_t handle, ICIMClippingPath* clip);
    const Framed& FrameOf(Level& level);
    void PopState();
    Crossings JudgeCrossings(const IPraxPath& path);
    bool IsTooTangled(const Crossings& crossings);
    bool FitsCrossingWork(const Crossings& crossings) const;  // the same, charging nothing
    bool IsTooTangled(const IPraxPath& path) { return IsTooTangled(JudgeCrossings(path)); }
    // A path in the marker's coordinates, and whether it became the outline of its area on the way.
    struct Placed {
        IPraxPath path;
        bool outlined;
    };
    Placed InMarkerCoordinates(const IPraxCanvas& canvas, IPraxPath path, bool filled);
    AffineMatrix Placement(const IPraxCanvas& canvas) const { return m_transform * canvas.Transformation(); }
    double CurveTolerance(const IPraxPath& path, double tolerance);
    Ref<IGeometry> pathToGeometry(const IPraxPath& path) const;
    HRESULT AddPathGraphic(const IPraxCanvas& canvas, const IPraxPath& path, Prax::DrawOperations kind,
                           bool line, const Crossings& crossings);
    HRESULT AddGraphic(const IPraxCanvas& canvas, IGeometry* geometry, Prax::DrawOperations kind, bool line);
    HRESULT AddMarkerAtOrigin(ICIMMarker* marker);
    HRESULT AppendGraphic(IGeometry* geometry, ICIMSymbol* symbol, TextView text = {});

    // SymbolLayers.cpp
    HRESULT convertOperationsToSymbolLayers(const IPraxCanvas& canvas, Prax::DrawOperations kind,
                                            ICIMSymbolLayerArray* layers, bool text);
    HRESULT AddFillLayer(const Prax::Pattern& pattern, ICIMSymbolLayerArray* layers);
    HRESULT AddStrokeLayer(const IPraxCanvas& canvas, ICIMSymbolLayerArray* layers, bool text);
    HRESULT convertStrokeTemplate(const AffineMatrix& device, const IPraxStroke& stroke, ICIMStroke* layer);
    HRESULT ConvertPraxBrushToCIMPictureFill(const IPraxBrush& brush, Ref<ICIMPictureFill>& fill);
    bool MayEmbed(const IPraxImage& image);

    // ImageGraphics.cpp
    HRESULT initPictureMarker(ICIMPictureMarker& marker, const IPraxCompatibleImage& picture,
                              const AffineMatrix& placement, olvanPraxTextureFilter filter);

    Level m_level;  // the marker that receives graphics now
    std::vector<StateEntry> m_stateStack;
    Ref<ISpatialReference> m_spatialReference;
    AffineMatrix m_transform = Prax::kIdentity;  // from the canvas to the marker
    size_t m_pictureBytes = 0;                   // of all the pictures embedded so far
    double m_crossingWork = 0;                   // of all the paths whose outline was sought so far
    double m_curveLines = 0;  // lines beyond the few free ones, of all the curves outlined so far
    enum class MarkerPoints { Graphics };
    std::optional<platform::Allowance<MarkerPoints, 1>> m_points;  // of the graphics, and of texts
    std::vector<Judged> m_judged;                                  // large shapes
    std::unordered_multimap<size_t, size_t> m_judgedBy;            // their places, by their figures' digest
};

// What is left out past the budget of points, beside Prax::kTextBeyondPoints.
inline constexpr TextView kShapeBeyondPoints = u"shape beyond the points that one marker may hold";

// The builder's counts as a converter hands them out.
Dictionary LeftOutByKind(const BaseToVMFunctions& builder);

}  // namespace mapweave
