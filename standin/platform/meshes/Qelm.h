#pragma once

#include "model/cim/markers3d.h"
#include "model/core/basics.h"

// The model of an object marker (a QELM resource) is the JSON text of an I3S-style model description.
namespace i3sUtils {

// Triangles, with three positions for each.
struct i3sGeometry {
    std::vector<WKSPointZ> positions;
    std::vector<WKSPointZ> normals;   // one for each position, or none
    std::vector<WKSPoint> texCoords;  // the same
    int32_t material = -1;
    int32_t texture = -1;
};

struct i3sMaterial {
    double red = 1;  // from 0 to 1, like the next three
    double green = 1;
    double blue = 1;
    double transparency = 0;
    ColorMixMode mixMode = ColorMixMode::Tint;

    bool operator==(const i3sMaterial&) const = default;
};

struct i3sTexture {
    Bytes file;
};

struct i3sModel {
    std::vector<i3sGeometry> geometries;
    std::vector<i3sMaterial> materials;
    std::vector<i3sTexture> textures;
    std::optional<WKSPointZ> pivotOffset;
};

// E_FAIL when the text is no description. Normals that are all zero count as none.
HRESULT SimpleQELMParse(std::string_view text, i3sModel& model);

// Writes what SimpleQELMParse reads, without rounding.
std::string WriteQELM(const i3sModel& model);

bool IsTextured(const i3sGeometry& geometry, const std::vector<i3sTexture>& textures);

}  // namespace i3sUtils
