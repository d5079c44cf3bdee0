/*
 * Translates colours, colour maps, images and matrices of the graphics library into the values
 * that CIM symbols take.
 */
#include "markers/PaintConversion.h"

#include <cmath>
#include <numbers>

#include "platform/imaging/DataUrls.h"
#include "platform/mapping/Colors.h"

namespace mapweave {

Ref<ICIMColor> convertPraxtoCIMColor(const IPraxColor& color) {
    const auto& c = color.components;
    // Alpha runs to 255 and opacity to 100, so an alpha of 51 gives 20.
    const double opacity = color.alpha * 100.0 / 255;
    switch (color.kind) {
        case IPraxColor::Kind::Rgb:
            return Mirel::CreateRGBColor(c[0], c[1], c[2], opacity);
        case IPraxColor::Kind::Cmyk:
            return Mirel::CreateCMYKColor(c[0], c[1], c[2], c[3], opacity);
        case IPraxColor::Kind::Gray:
            return Mirel::CreateGrayColor(c[0], opacity);
    }
    return nullptr;
}

HRESULT convertPraxColorMap(const IPraxColorMap& map, ICIMColorSubstitutionArray* substitutions) {
    for (const auto& [original, replacement] : map) {
        const auto substitution = Create<CIMColorSubstitution>();
        if (!substitution || !substitutions) return E_FAIL;
        // A colour of an unknown kind arrives here as null, and the entry is still added.
        substitution->SetOldColor(convertPraxtoCIMColor(original));
        substitution->SetNewColor(convertPraxtoCIMColor(replacement));
        RETURN_IF_FAILED(substitutions->Add(substitution));
    }
    return S_OK;
}

String imageToDataURL(const IPraxImage& image) {
    return imaging::DataUrl(image.MimeType(), image.File());
}

double SplitTransformation::Degrees() const {
    // With A = 0 and D = 1 the +x axis lands on +y, which gives 90.
    return std::atan2(rotation.D, rotation.A) * 180 / std::numbers::pi;
}

SplitTransformation splitTransformation(const AffineMatrix& m) {
    const double sx = std::hypot(m.A, m.B);
    // Mirroring goes into the y scale alone: A = 2, E = -3 and B = D = 0 have the determinant -6,
    // so sx is 2, sy is -3 and no turn is left in the rotation.
    const double sy = std::hypot(m.D, m.E) * (geometry::Determinant(m) < 0 ? -1 : 1);
    return {{sx, 0, m.C, 0, sy, m.F}, {m.A / sx, m.B / sx, 0, m.D / sy, m.E / sy, 0}};
}

}  // namespace mapweave
