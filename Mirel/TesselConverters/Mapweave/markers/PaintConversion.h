#pragma once

#include "model/cim/colors.h"
#include "model/cim/symbols.h"
#include "platform/graphics/Paint.h"

// The graphics library's colours and images as the CIM holds them.
namespace mapweave {

// Null for an unknown colour space.
Ref<ICIMColor> convertPraxtoCIMColor(const IPraxColor& color);

// Appends a substitution for each entry of the map.
HRESULT convertPraxColorMap(const IPraxColorMap& map, ICIMColorSubstitutionArray* substitutions);

String imageToDataURL(const IPraxImage& image);

// A transformation as `scale` after `rotation`. The first also holds the translation and any mirroring, as a
// negative scale in y; the second also holds any shear.
struct SplitTransformation {
    AffineMatrix scale;
    AffineMatrix rotation;

    // From +x towards +y.
    double Degrees() const;
};

SplitTransformation splitTransformation(const AffineMatrix& matrix);

}  // namespace mapweave
