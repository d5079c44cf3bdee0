#pragma once

#include <variant>

#include "GDIConverters/EMFtoPraxConverterLib/EMFRecords.h"
#include "platform/graphics/Canvas.h"

namespace Prax {

inline IPraxColor ColorOf(COLORREF color, uint8_t alpha = 255) {
    return IPraxColor::Rgb(color.red, color.green, color.blue, alpha);
}

struct EMFPenHandle {
    IPraxSimpleStrokeOp operation;
    bool insideFrame = false;
};

struct EMFBrushHandle {
    IPraxSimpleFillOp operation;
    bool hatched = false;
};

struct EMFFontHandle {
    IPraxFont font;
    int32_t escapement = 0;  // the baseline's angle, in tenths of a degree counter-clockwise
};

// An entry of the object table. Selecting copies it, so a selected object outlives its deletion.
using EMFHandleObject = std::variant<std::monostate, EMFPenHandle, EMFBrushHandle, EMFFontHandle>;

enum class MapMode : uint32_t {
    Text = 1,
    LoMetric,
    HiMetric,
    LoEnglish,
    HiEnglish,
    Twips,
    Isotropic,
    Anisotropic
};
enum class ArcDirection : uint32_t { CounterClockwise = 1, Clockwise };
enum class BackgroundMode : uint32_t { Transparent = 1, Opaque };

// Everything that SAVEDC saves.
struct EMFDCState {
    EMFPenHandle pen = {CreateSimpleStrokeOp8({kBlack})};
    EMFBrushHandle brush = {CreateSimpleFillOp8({kWhite})};
    std::optional<EMFFontHandle> font;
    IPraxColor textColor = kBlack;
    IPraxColor bkColor = kWhite;
    BackgroundMode bkMode = BackgroundMode::Transparent;
    FillRule polyFillMode = FillRule::EvenOdd;
    uint32_t textAlign = 0;
    ArcDirection arcDirection = ArcDirection::CounterClockwise;
    float miterLimit = 10;

    int32_t colorSubstitution = kNoBracket;  // opened by SETROP2
    int32_t savedBracket = kNoBracket;       // of a saved state: opened by the SAVEDC that saved it

    MapMode mapMode = MapMode::Text;
    Vollat::DPoint viewportOrg = {0, 0};
    Vollat::DPoint windowOrg = {0, 0};
    Vollat::DPoint viewportExt = {1, 1};
    Vollat::DPoint windowExt = {1, 1};
    AffineMatrix worldTransform = kIdentity;
    AffineMatrix pageTransform = kIdentity;  // from the window to the viewport
    Vollat::DPoint penScale = {1, 1};        // widens the pen of a pending path without moving the path

    // In logical units.
    Vollat::DPoint currentPosition = {0, 0};
    double pixelSize = 1;
};

}  // namespace Prax
