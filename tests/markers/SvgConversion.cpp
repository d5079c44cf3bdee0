/*
 * Runs an SVG document through the converter into a CIM vector marker and puts the result into one
 * line of text that a test can compare. The Describe overloads call one another from marker to
 * graphic to symbol layer and back to a nested marker, so a clip inside a clip comes out as braces
 * within braces. The constructor converts and reads the flag and the report at once; Outline reads
 * the marker later.
 */
#include "SvgConversion.h"

#include <cmath>

#include "com/Format.h"
#include "com/Stream.h"
#include "model/cim/colors.h"
#include "platform/geometry/Objects.h"

namespace test {
namespace {

String Number(double value) {
    // Two decimals hide the noise of floating-point arithmetic. Adding 0.0 turns a negative zero
    // into a plain one, so -0.001 prints as 0 and not as -0.
    return NumberText(std::round(value * 100) / 100 + 0.0);
}

String Describe(IGeometry* shape) {
    const WKSEnvelope box = geometry::BoundsOf(shape);
    return Format(u"(%s %s %s %s)", Number(box.XMin), Number(box.YMin), Number(box.XMax), Number(box.YMax));
}

String Describe(ICIMColor* color) {
    const auto rgb = Query<ICIMRGBColor>(color);
    const String text = Format(u"#%02x%02x%02x", int(rgb->Red()), int(rgb->Green()), int(rgb->Blue()));
    // Alpha is out of 100 and is shown below that only: a fill-opacity of .2 gives #000000/20.
    return rgb->Alpha() == 100 ? text : text + u"/" + Number(rgb->Alpha());
}

// Declared ahead because a layer may hold a marker, whose graphics hold layers again.
String Describe(ICIMVectorMarker* marker);

String Describe(ICIMSymbolLayer* layer) {
    if (const auto fill = Query<ICIMSolidFill>(layer)) return u"fill " + Describe(fill->Color());
    if (const auto stroke = Query<ICIMSolidStroke>(layer)) {
        return Format(u"stroke %s %s", Describe(stroke->Color()), Number(stroke->Width()));
    }
    if (const auto picture = Query<ICIMPictureMarker>(layer)) {
        const String turned = picture->Rotation() != 0 ? u", turned " + Number(picture->Rotation()) : u"";
        return Format(u"picture %s high, scale %s, at %s %s", Number(picture->Size()),
                      Number(picture->ScaleX()), Number(picture->OffsetX()), Number(picture->OffsetY())) +
               turned;
    }
    if (const auto nested = Query<ICIMVectorMarker>(layer)) {
        const auto clip = nested->ClippingPath();
        return clip ? Format(u"clip %s {%s}", Describe(clip->Path()), Describe(nested)) : Describe(nested);
    }
    return Answers<ICIMPictureFill>(layer) ? u"picture fill" : u"other";
}

String Describe(ICIMMarkerGraphic* graphic) {
    const auto symbol = Query<ICIMMultiLayerSymbol>(graphic->Symbol());
    if (!symbol) return u"text " + graphic->TextString();
    std::vector<String> words;
    // The graphic of a point symbol is told by its layers alone; for other symbols the envelope of
    // the geometry comes first.
    if (!Answers<ICIMPointSymbol>(symbol)) words.push_back(Describe(graphic->Geometry()));
    for (const auto& layer : symbol->SymbolLayers()->Items()) words.push_back(Describe(layer));
    return Join(words, u" ");
}

String Describe(ICIMVectorMarker* marker) {
    std::vector<String> graphics;
    for (const auto& graphic : marker->MarkerGraphics()->Items()) graphics.push_back(Describe(graphic));
    return Join(graphics, u"; ");
}

}  // namespace

std::string Svg(const std::string& content, const std::string& attributes) {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + attributes + ">" + content + "</svg>";
}

SvgConversion::SvgConversion(const std::string& document) {
    const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
    // The marker exists by now, made by its member initializer, and the converter fills it in.
    result =
        converter->ConvertToMarker({}, CreateMemoryStream(CopyBytes(AsBytes(document))), nullptr, marker);
    unsupported = converter->get_HasUnsupportedContent(nullptr) == S_OK;
    leftOut = LeftOutOf(converter);
}

std::string SvgConversion::Outline() const {
    return ToUtf8(Describe(marker));
}

void ExpectConversions(std::initializer_list<SvgCase> cases) {
    for (const SvgCase& expected : cases) {
        SCOPED_TRACE(expected.content.substr(0, 500));
        const SvgConversion conversion(Svg(expected.content));
        EXPECT_EQ(conversion.result, S_OK);
        EXPECT_EQ(conversion.Outline(), expected.outline);
        EXPECT_EQ(conversion.unsupported, expected.unsupported);
        // Whatever sets the flag says what it left out.
        EXPECT_EQ(conversion.leftOut.empty(), !conversion.unsupported) << conversion.leftOut;
    }
}

}  // namespace test
