/*
 * Builds symbols and colours from the web's JSON, and makes simple symbols in a given or random
 * colour. ReadSymbol finds the reader for the JSON's `type` in a table; the reader creates one
 * kind of symbol and copies into it, through Members, what the JSON holds. Absent or unreadable
 * properties therefore leave defaults and do not fail the symbol. Picture symbols are the
 * exception, as their readers give null when no picture can be had. CreateRandomSymbol works from
 * a geometry type and reads no JSON.
 */
#include "platform/webmap/SymbolForms.h"

#include <algorithm>
#include <random>

#include "com/Limits.h"
#include "model/older/display.h"
#include "platform/imaging/Pictures.h"
#include "platform/json/Members.h"
#include "platform/net/Http.h"

namespace webforms {
namespace {

constexpr int32_t kOpaque = 255;

constexpr Word<TextAlignment> kHorizontalAlignments[] = {
    {u"left", TextAlignment::Left},
    {u"center", TextAlignment::Center},
    {u"right", TextAlignment::Right},
    {u"justified", TextAlignment::Justified},
};

constexpr Word<VerticalTextAlignment> kVerticalAlignments[] = {
    {u"top", VerticalTextAlignment::Top},
    {u"center", VerticalTextAlignment::Center},
    {u"baseline", VerticalTextAlignment::Baseline},
    {u"bottom", VerticalTextAlignment::Bottom},
};

// Copies the members that are there into an object, whose other properties keep their defaults.
template <class Target>
class Members {
public:
    // Both are kept as plain pointers, so a Members object must not outlive the JSON or the
    // target.
    Members(IJSONObject* json, const Ref<Target>& target) : m_json(json), m_target(target) {}

    // `I` is deduced from the setter and can be a base of the target's interface, as when a setter
    // of IMarkerSymbol is applied to a simple marker.
    template <class I>
    void Copy(TextView name, HRESULT (I::*set)(double)) const {
        if (const auto value = json::DoubleOf(m_json, name)) (m_target->*set)(*value);
    }

    template <class I>
    void Copy(TextView name, HRESULT (I::*set)(IColor*)) const {
        if (const auto color = ReadColor(json::ArrayOf(m_json, name))) (m_target->*set)(color);
    }

    template <class I, class Value, size_t N>
    void Copy(TextView name, HRESULT (I::*set)(Value), const Word<Value> (&words)[N]) const {
        // A word that is not in the table counts as absent, so the target keeps its default.
        if (const auto value = FindWord(words, json::TextOf(m_json, name))) (m_target->*set)(*value);
    }

private:
    IJSONObject* m_json;
    Target* m_target;
};

Ref<IPicture> ReadPicture(IJSONObject* json) {
    // Missing and undecodable data both become empty bytes, which is what sends the next step to
    // the `url`. When there is inline data, the `url` is not used.
    Bytes file = DecodeBase64(ToUtf8(json::TextOf(json, u"imageData"))).value_or(Bytes());
    // The limit is not passed to net::Get but works by being alive during the call, so it has to
    // stay a named local above it.
    const net::SizeLimit limit(limits::kDownloadedPictureSize);
    if (file.empty() && FAILED(net::Get(json::TextOf(json, u"url"), file))) return nullptr;
    Ref<IPicture> picture;
    // Data that is no picture leaves `picture` null, which the callers test for.
    OleLoadPicture(CreateMemoryStream(std::move(file)), picture);
    return picture;
}

// Serves both simple and picture markers, with the same four member names that WriteMarker writes.
void ReadMarker(IJSONObject* json, const Ref<IMarkerSymbol>& marker) {
    const Members members(json, marker);
    members.Copy(u"size", &IMarkerSymbol::SetSize);
    members.Copy(u"angle", &IMarkerSymbol::SetAngle);
    members.Copy(u"xOffset", &IMarkerSymbol::SetXOffset);
    members.Copy(u"yOffset", &IMarkerSymbol::SetYOffset);
}

Ref<IUnknown> ReadSimpleMarker(IJSONObject* json) {
    const auto marker = Create<SimpleMarkerSymbol>();
    ReadMarker(json, marker);
    const Members members(json, marker);
    members.Copy(u"style", &ISimpleMarkerSymbol::SetStyle, kMarkerStyles);
    members.Copy(u"color", &IMarkerSymbol::SetColor);
    if (const auto outline = json::ObjectOf(json, u"outline")) {
        // The mere presence of an `outline` object turns the outline on; one without members gives
        // an outline in the default colour and width.
        marker->SetOutline(true);
        Members(outline, marker).Copy(u"color", &ISimpleMarkerSymbol::SetOutlineColor);
        Members(outline, marker).Copy(u"width", &ISimpleMarkerSymbol::SetOutlineSize);
    }
    return marker;
}

Ref<IUnknown> ReadPictureMarker(IJSONObject* json) {
    const auto picture = ReadPicture(json);
    if (!picture) return nullptr;
    const auto marker = Create<PictureMarkerSymbol>();
    marker->SetPicture(picture);
    ReadMarker(json, marker);
    return marker;
}

Ref<IUnknown> ReadSimpleLine(IJSONObject* json) {
    const auto line = Create<SimpleLineSymbol>();
    const Members members(json, line);
    members.Copy(u"style", &ISimpleLineSymbol::SetStyle, kLineStyles);
    members.Copy(u"color", &ILineSymbol::SetColor);
    members.Copy(u"width", &ILineSymbol::SetWidth);
    return line;
}

// The outline is read as a simple line whatever its own `type` says. Without one, the fill keeps
// the outline that it was created with.
void ReadOutline(IJSONObject* json, IFillSymbol* fill) {
    if (const auto outline = json::ObjectOf(json, u"outline"))
        fill->SetOutline(Query<ILineSymbol>(ReadSimpleLine(outline)));
}

Ref<IUnknown> ReadSimpleFill(IJSONObject* json) {
    const auto fill = Create<SimpleFillSymbol>();
    const Members members(json, fill);
    members.Copy(u"style", &ISimpleFillSymbol::SetStyle, kFillStyles);
    members.Copy(u"color", &IFillSymbol::SetColor);
    ReadOutline(json, fill);
    return fill;
}

Ref<IUnknown> ReadPictureFill(IJSONObject* json) {
    const auto picture = ReadPicture(json);
    if (!picture) return nullptr;
    const auto fill = Create<PictureFillSymbol>();
    fill->SetPicture(picture);
    const Members members(json, fill);
    members.Copy(u"angle", &IPictureFillSymbol::SetAngle);
    members.Copy(u"xScale", &IPictureFillSymbol::SetXScale);
    members.Copy(u"yScale", &IPictureFillSymbol::SetYScale);
    ReadOutline(json, fill);
    return fill;
}

Ref<IUnknown> ReadTextSymbol(IJSONObject* json) {
    const auto text = Create<TextSymbol, ISimpleTextSymbol>();
    const Members members(json, text);
    members.Copy(u"color", &ITextSymbol::SetColor);
    members.Copy(u"size", &ITextSymbol::SetSize);
    members.Copy(u"angle", &ITextSymbol::SetAngle);
    members.Copy(u"xOffset", &ISimpleTextSymbol::SetXOffset);
    members.Copy(u"yOffset", &ISimpleTextSymbol::SetYOffset);
    members.Copy(u"horizontalAlignment", &ITextSymbol::SetHorizontalAlignment, kHorizontalAlignments);
    members.Copy(u"verticalAlignment", &ITextSymbol::SetVerticalAlignment, kVerticalAlignments);
    text->SetText(json::TextOf(json, u"text"));

    const auto font = Create<OleFont>();
    font->SetName(json::TextOf(json, u"font"));
    // The size comes from the symbol and not from the JSON, so a missing `size` gives the font the
    // symbol's default. This has to stay below the copying of `size`, or the font would miss the
    // value from the JSON.
    font->SetSize(text->Size());
    font->SetBold(json::FlagOf(json, u"bold").value_or(false));
    font->SetItalic(json::FlagOf(json, u"italic").value_or(false));
    text->SetFont(font);
    return text;
}

// The marker, line and fill types are named by the constants that the serializer writes too, so a
// changed word stays readable on both sides.
constexpr Word<Ref<IUnknown> (*)(IJSONObject*)> kSymbolReaders[] = {
    {kSimpleMarkerType, ReadSimpleMarker}, {kPictureMarkerType, ReadPictureMarker},
    {kSimpleLineType, ReadSimpleLine},     {kSimpleFillType, ReadSimpleFill},
    {kPictureFillType, ReadPictureFill},   {kTextType, ReadTextSymbol},
};

Ref<IColor> RandomColor() {
    std::random_device random;
    const auto color = Create<RgbColor>();
    // The mask keeps the three colour bytes and clears the top one, so the converted value is
    // never negative.
    color->SetRGB(static_cast<int32_t>(random() & 0xFFFFFF));
    return color;
}

}  // namespace

// Red, green and blue are required, but values out of range are clamped and not refused: [300, -5,
// 10] gives 255, 0, 10.
Ref<IColor> ReadColor(IJSONArray* json) {
    const auto red = json::LongAt(json, 0);
    const auto green = json::LongAt(json, 1);
    const auto blue = json::LongAt(json, 2);
    if (!red || !green || !blue) return nullptr;
    const auto color = Create<RgbColor>();
    color->SetRed(std::clamp(*red, 0, 255));
    color->SetGreen(std::clamp(*green, 0, 255));
    color->SetBlue(std::clamp(*blue, 0, 255));
    // A colour of three numbers counts as opaque. Clamping comes before the cast to eight bits,
    // where 256 would otherwise wrap to 0 and make the colour invisible.
    const int32_t alpha = std::clamp(json::LongAt(json, 3).value_or(kOpaque), 0, kOpaque);
    // Despite its name the property takes the alpha as it is, so a higher value is more opaque.
    // For an opaque colour it is left at its default.
    if (alpha != kOpaque) color->SetTransparency(static_cast<uint8_t>(alpha));
    return color;
}

Ref<ISymbol> ReadSymbol(IJSONObject* json) {
    const auto read = FindWord(kSymbolReaders, json::TextOf(json, u"type"));
    // An unknown type and a reader that failed give the same null, so callers cannot tell the two
    // apart.
    return read ? Query<ISymbol>((*read)(json)) : nullptr;
}

}  // namespace webforms

Ref<ISymbol> CreateRandomSymbol(olvanGeometryType type, IColor* color) {
    // Generic, because marker, line and fill symbols have SetColor in interfaces of their own; the
    // colour is set while the concrete type is known, before the symbol is handed on as ISymbol.
    const auto paint = [&](const auto& symbol) {
        symbol->SetColor(color ? Ref(color) : webforms::RandomColor());
        return Query<ISymbol>(symbol);
    };
    switch (type) {
        case olvanGeometryType::Point:
        case olvanGeometryType::Multipoint:
            return paint(Create<SimpleMarkerSymbol>());
        case olvanGeometryType::Polyline:
            return paint(Create<SimpleLineSymbol>());
        case olvanGeometryType::Polygon:
        case olvanGeometryType::Envelope:
            return paint(Create<SimpleFillSymbol>());
        default:
            // Geometry types without a matching simple symbol give null, which callers have to
            // expect.
            return nullptr;
    }
}
