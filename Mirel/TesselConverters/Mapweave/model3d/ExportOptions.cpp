/*
 * Turns the caller's property set into the settings of one GLB export. The plain properties are
 * read first, then the JSON text among them, whose values win where both name the same setting.
 * Values that are not recognised are passed over without an error, so reading options does not
 * make an export fail by itself. Masks is asked later, once per see-through material, to settle
 * its alpha mode for the level being written.
 */
#include "model3d/ExportOptions.h"

#include "platform/json/JsonValues.h"

namespace mapweave {
namespace {

constexpr std::pair<TextView, RequestedAlpha> kAlphaModes[] = {
    {u"OPAQUE", RequestedAlpha::Opaque}, {u"MASK", RequestedAlpha::Mask}, {u"BLEND", RequestedAlpha::Blend}};

constexpr TextView kMixModes[] = {u"ignore", u"tint", u"multiply", u"replace"};

void ReadFactor(IJSONObject* extras, TextView name, double& factor) {
    // Starts outside the accepted range, so a value that is not filled in fails the test below and
    // the factor stays. Out of range means ignored, not clamped: 1.5 leaves a factor of 0.1 at
    // 0.1.
    double value = -1;
    extras->GetDouble(name, &value);
    if (value >= 0 && value <= 1) factor = value;
}

// These override the properties.
void ReadExtras(IJSONObject* extras, ExportOptions& options) {
    if (const auto symbol = extras->GetObject(u"OLVAN_webstyleSymbol")) {
        const auto name = symbol->GetValue(u"name").AsText();
        const auto webstyle = symbol->GetValue(u"webstyle").AsText();
        // Half a symbol is of no use, so one text without the other leaves the option empty.
        if (name && webstyle) options.webStyleSymbol = {*name, *webstyle};
    }
    // Kept as JSON text, which ArrangeLevels parses again into the extras of the root node.
    for (const TextView name : {u"OLVAN_proxyEllipsoid", u"OLVAN_lod"}) {
        if (const auto object = extras->GetObject(name))
            options.rootExtras.emplace_back(name, object->ToJSONString());
    }

    MaterialSettings& materials = options.materials;
    ReadFactor(extras, u"metallicFactor", materials.metallicFactor);
    ReadFactor(extras, u"roughnessFactor", materials.roughnessFactor);
    // Only three names exist here, so the two modes that depend on the level can come from the
    // numeric property alone. An unknown name keeps that property's mode.
    for (const auto& [name, mode] : kAlphaModes) {
        if (EqualsNoCase(extras->GetString(u"alphaMode"), name)) materials.alphaMode = mode;
    }
    const String mixMode = extras->GetString(u"OLVAN_externalColorMixMode");
    for (const TextView name : kMixModes) {
        // Stores the caller's own spelling: "Tint" matches, and is written to the file as "Tint".
        if (EqualsNoCase(mixMode, name)) materials.mixMode = mixMode;
    }
}

}  // namespace

bool MaterialSettings::Masks(size_t level) const {
    // Level 0 blends, and levels 1, 2 and so on are masked.
    if (alphaMode == RequestedAlpha::BlendFirstLevel) return level >= 1;
    if (alphaMode == RequestedAlpha::BlendFirstTwoLevels) return level >= 2;
    return alphaMode == RequestedAlpha::Mask;
}

ExportOptions ReadExportOptions(IPropertySet* properties) {
    ExportOptions options;
    if (!properties) return options;
    MaterialSettings& materials = options.materials;

    const Variant disabled = properties->GetProperty(u"glTFDisableTextures");
    materials.texturesDisabled = disabled.vt == VT_BOOL && disabled.integer == VARIANT_TRUE;
    // The enum is unsigned, so a missing value, -1, becomes 4294967295 and fails the single
    // comparison below, as other negative numbers do.
    const auto alphaMode = RequestedAlpha(properties->GetProperty(u"glTFAlphaMode").AsLong().value_or(-1));
    if (alphaMode <= RequestedAlpha::BlendFirstTwoLevels) materials.alphaMode = alphaMode;
    // A negative number ends as 0, which means no limit, and cannot wrap to a huge size_t.
    options.maxLevels = std::max(properties->GetProperty(u"glTFMaxNumberOfLODs").AsLong().value_or(0), 0);
    if (const auto factor = properties->GetProperty(u"glTFMetallicFactor").AsDouble())
        materials.metallicFactor = *factor;
    if (const auto factor = properties->GetProperty(u"glTFRoughnessFactor").AsDouble())
        materials.roughnessFactor = *factor;

    const auto text = properties->GetProperty(u"glTFJSONExtras").AsText();
    if (const auto extras = text ? json::ParseObject(ToUtf8(*text)) : nullptr) ReadExtras(extras, options);
    return options;
}

}  // namespace mapweave
