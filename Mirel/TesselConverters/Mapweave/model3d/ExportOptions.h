#pragma once

#include "model/core/basics.h"

namespace mapweave {

// What materials with transparency or a PNG texture get. Opaque acts like Blend for them.
enum class RequestedAlpha : uint32_t { Opaque, Mask, Blend, BlendFirstLevel, BlendFirstTwoLevels };

struct MaterialSettings {
    bool texturesDisabled = false;
    RequestedAlpha alphaMode = RequestedAlpha::Blend;
    double metallicFactor = 0.1;
    double roughnessFactor = 0.2;
    String mixMode;  // empty for "tint"

    // Whether see-through materials of that level of detail, 0 being the first, are masked and not blended.
    bool Masks(size_t level) const;
};

struct WebStyleSymbol {
    String name;
    String webstyle;
};

struct ExportOptions {
    MaterialSettings materials;
    size_t maxLevels = 0;  // 0 for no limit
    std::optional<WebStyleSymbol> webStyleSymbol;
    std::vector<std::pair<String, String>> rootExtras;  // names and JSON texts
};

// What is missing, of another type or out of range keeps its default. The set may be null.
ExportOptions ReadExportOptions(IPropertySet* properties);

}  // namespace mapweave
