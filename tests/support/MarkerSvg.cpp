/*
 * Turns a vector marker into the text of one SVG document. Document opens the svg element and a
 * group that flips y, Graphics walks the marker's graphics, and each goes out as text, as paths or
 * as nested markers, which can lead back into Graphics. Everything is appended to one stream in
 * document order, so a pattern or clip path is written before the element that refers to it, under
 * an id from a shared counter. Pictures are decoded, recoloured and embedded as data URLs.
 */
#include "support/MarkerSvg.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "model/cim/effects.h"
#include "model/cim/symbols.h"
#include "platform/geometry/Objects.h"
#include "platform/graphics/Fonts.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/DataUrls.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"

namespace test {
namespace {

// How far below its point the baseline of a text lies, in ems: the converter sets the point as far below the
// top of the text's box as the box's top lies above the baseline, less an em.
double BaselineDepth(const fonts::Typeface& typeface) {
    // An ascent of 0.9 em gives a depth of 0.8 em; at 0.5 em the baseline runs through the point
    // itself.
    return 2 * typeface.Ascent() - 1;
}

// Alpha comes in percent and is scaled to a byte, so 40 becomes 102. The cast keeps only the low
// eight bits, so each channel must lie within 0 to 255.
imaging::Pixel PixelOf(ICIMColor* color) {
    const auto [red, green, blue] = Mirel::GetRGBValues(color);
    const auto byte = [](double value) { return static_cast<uint8_t>(std::lround(value)); };
    return {byte(red), byte(green), byte(blue), byte(color->Alpha() * 2.55)};
}

// The unary plus prints a byte as a number instead of a character. An alpha byte of 102 is written
// as 0.4.
std::string Paint(ICIMColor* color) {
    const auto [red, green, blue, alpha] = PixelOf(color);
    std::ostringstream text;
    text << "rgba(" << +red << ',' << +green << ',' << +blue << ',' << alpha / 255.0 << ')';
    return text.str();
}

// The ampersand goes first: replaced last, it would turn the "&lt;" just made into "&amp;lt;". The
// apostrophe counts because the attributes here are quoted with it.
std::string Escaped(TextView text) {
    return ToUtf8(ReplaceAll(ReplaceAll(ReplaceAll(text, u"&", u"&amp;"), u"<", u"&lt;"), u"'", u"&apos;"));
}

// Curves are flattened to straight pieces, so one M per figure is enough: SVG reads the further
// pairs as lines. A closed triangle comes out as "M0 0 4 0 4 3Z". The default precision of six
// digits would round 1234.567 to 1234.57.
std::string PathData(IGeometry* shape) {
    std::ostringstream text;
    text.precision(10);
    for (const geometry::Path& figure : geometry::PathOf(shape).Flattened().Figures()) {
        char verb = 'M';
        for (const auto [x, y] : figure.Points()) text << std::exchange(verb, ' ') << x << ' ' << y;
        if (!figure.HasOpenFigure()) text << 'Z';
    }
    return text.str();
}

// Whether two edges of one ring meet anywhere but at the corner that they share, where the ring's rule
// decides what it covers.
bool CrossesItself(IGeometry* shape) {
    const auto figures = geometry::PathOf(shape).Flattened().Figures();
    // Several rings, or none, count as crossing without being tested, which leaves the caller with
    // the even-odd rule.
    if (figures.size() != 1) return true;
    std::vector<WKSPoint> points;
    for (const auto [x, y] : figures.front().Points()) points.push_back({x, y});
    // A ring may repeat its first corner at the end. Kept, that corner would add an edge of no
    // length as the last one, the skip below would pass over it instead of the real closing edge,
    // and a plain square would count as crossing itself.
    if (points.size() > 1 && points.front().X == points.back().X && points.front().Y == points.back().Y)
        points.pop_back();
    const size_t count = points.size();
    // The sign of the cross product: 1 when c lies left of the line from a to b, -1 when right, 0
    // when on it.
    const auto side = [](WKSPoint a, WKSPoint b, WKSPoint c) {
        const double cross = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        return (cross > 0) - (cross < 0);
    };
    // Compares with the edge's bounding box only, so it means "on the edge" just for a point
    // already known to lie on its line.
    const auto within = [](WKSPoint a, WKSPoint b, WKSPoint c) {
        return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y &&
               c.Y <= std::max(a.Y, b.Y);
    };
    // Edges cross when the ends of each lie strictly on opposite sides of the other. Failing that,
    // they meet when an end of one lies on the other, which also catches edges that overlap along
    // one line.
    const auto meet = [&](WKSPoint a, WKSPoint b, WKSPoint c, WKSPoint d) {
        const int abc = side(a, b, c), abd = side(a, b, d), cda = side(c, d, a), cdb = side(c, d, b);
        if (abc * abd < 0 && cda * cdb < 0) return true;
        return (abc == 0 && within(a, b, c)) || (abd == 0 && within(a, b, d)) || (cda == 0 && within(c, d, a)) ||
               (cdb == 0 && within(c, d, b));
    };
    for (size_t i = 0; i < count; ++i) {
        // Neighbouring edges share a corner and would always meet, so the partner starts two
        // further on. Four corners leave the pairs 0-2 and 1-3; a triangle leaves none.
        for (size_t j = i + 2; j < count; ++j) {
            if (i == 0 && j + 1 == count) continue;  // the edges that meet at the first corner
            if (meet(points[i], points[(i + 1) % count], points[j], points[(j + 1) % count])) return true;
        }
    }
    return false;
}

// The picture of a fill or marker, with its colours substituted.
struct Picture {
    template <class Layer>
    explicit Picture(Layer& layer) {
        imaging::Image image = imaging::Decode(imaging::DataUrlContent(layer.URL()).value()).value();
        // Substitutions run in list order on pixels already changed: red to blue, then blue to
        // green, turns red into green. A pixel must match in alpha as well.
        for (const auto& substitution : layer.ColorSubstitutions()->Items()) {
            std::ranges::replace(image.pixels, PixelOf(substitution->OldColor()),
                                 PixelOf(substitution->NewColor()));
        }
        url = ToUtf8(imaging::DataUrl(u"image/png", imaging::EncodePng(image)));
        // ScaleX stretches the width alone: 200 by 100 pixels with a ScaleX of 1.5 give 3.
        aspect = layer.ScaleX() * image.width / image.height;
    }

    std::string url;
    double aspect;
};

// Writes in the marker's own coordinates, with y up.
class Writer {
public:
    // Good for one call per Writer, since neither the stream nor the id counter is reset.
    std::string Document(ICIMVectorMarker& marker) {
        const WKSEnvelope frame = marker.Frame()->Coords();
        const double width = geometry::Width(frame), height = geometry::Height(frame);
        // Must be set before any stroke is written. A frame of 200 by 100 gives 0.4, and nested
        // markers use the same value.
        m_hairline = std::max(width, height) / 500;
        // The group's flip sends the frame's top to -YMax, so the view box starts there: for y
        // from -5 to 15 it starts at -15 and is 20 high.
        m_out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
              << "' viewBox='" << frame.XMin << ' ' << -frame.YMax << ' ' << width << ' ' << height
              << "'><g transform='scale(1 -1)' fill-rule='evenodd'>\n";
        Graphics(marker);
        m_out << "</g></svg>\n";
        return m_out.str();
    }

private:
    void Graphics(ICIMVectorMarker& marker) {
        const auto clip = marker.ClippingPath();
        if (clip) {
            const WKSEnvelope frame = marker.Frame()->Coords();
            const bool excludes = clip->Type() == 1;
            ++m_id;
            // To exclude, the frame is added around the rings. By the even-odd rule a place inside
            // a ring is then enclosed twice and drops out, while the rest of the frame is enclosed
            // once and stays.
            const std::string rings =
                PathData(clip->Path()) + (excludes ? PathData(geometry::MakeRectangle(frame)) : "");
            // The drawing tool fills the texts under a clip by the clip's rule, which a ring that never
            // crosses itself needs not: it covers the same by either rule.
            const bool single = !excludes && !CrossesItself(clip->Path());
            m_out << "<clipPath id='i" << m_id << "'><path clip-rule='" << (single ? "nonzero" : "evenodd")
                  << "' d='" << rings << "'/></clipPath>"
                  << "<g clip-path='url(#i" << m_id << ")'>\n";
        }
        for (const auto& graphic : marker.MarkerGraphics()->Items()) Graphic(*graphic);
        if (clip) m_out << "</g>\n";
    }

    void Graphic(ICIMMarkerGraphic& graphic) {
        const auto shape = graphic.Geometry();
        const WKSPoint point = geometry::CoordinatesOf(Query<IPoint>(shape));
        if (const auto text = Query<ICIMTextSymbol>(graphic.Symbol()))
            return Text(*text, point, graphic.TextString());

        const auto layers = Mirel::GetSymbolLayers(graphic.Symbol());
        // SVG paints later elements over earlier ones, so going from last to first leaves the
        // first layer on top.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            if (const auto marker = Query<ICIMMarker>(*layer)) {
                Marker(*marker, point);
            } else {
                // Style may write a pattern to the same stream, so it has to finish before the
                // path's tag is begun.
                const std::string style = Style(*layer);
                m_out << "<path d='" << PathData(shape) << "' " << style << "/>\n";
            }
        }
    }

    void Marker(ICIMMarker& marker, WKSPoint point) {
        const double size = marker.Size();
        // SVG applies the rightmost transform first: the content is centred, scaled, turned and
        // only then moved, so the offset does not turn with the marker.
        m_out << "<g transform='translate(" << point.X + marker.OffsetX() << ' ' << point.Y + marker.OffsetY()
              << ") rotate(" << marker.Rotation() << ") ";
        if (const auto nested = Query<ICIMVectorMarker>(&marker)) {
            // The size is the height to reach: a frame 50 high at size 10 is scaled by 0.2.
            const WKSEnvelope frame = nested->Frame()->Coords();
            const WKSPoint centre = geometry::Center(frame);
            m_out << "scale(" << size / geometry::Height(frame) << ") translate(" << -centre.X << ' '
                  << -centre.Y << ")'>\n";
            Graphics(*nested);
        } else {
            const Picture picture(*Query<ICIMPictureMarker>(&marker));
            // The negative y scale undoes the outer flip, so the picture stands upright. Size 10
            // with an aspect of 1.5 makes it 15 wide and 10 high.
            m_out << "scale(" << size * picture.aspect << ' ' << -size << ") translate(-0.5 -0.5)'>";
            UnitImage(picture);
        }
        m_out << "</g>\n";
    }

    // Fills the unit square whatever the picture's proportions; the caller's scale gives them
    // back.
    void UnitImage(const Picture& picture) {
        m_out << "<image width='1' height='1' preserveAspectRatio='none' href='" << picture.url << "'/>";
    }

    // With the typeface that the converter measured, and its spacing.
    void Text(ICIMTextSymbol& symbol, WKSPoint point, TextView text) {
        const String style = symbol.FontStyleName();
        const auto says = [&](TextView word) { return FindNoCase(style, word) != TextView::npos; };
        const fonts::TypefacePtr typeface = fonts::FindTypeface(symbol.FontFamilyName(), style);
        if (!typeface) throw std::runtime_error("no fonts are installed");
        const double height = symbol.Height();
        // Word spacing is a percentage of the normal space, and zero or less counts as normal. SVG
        // wants only the addition: 150 gives 0.5, which for a space of 0.25 em at height 10 is
        // 1.25.
        const double words = symbol.WordSpacing() > 0 ? symbol.WordSpacing() / 100 - 1 : 0;
        const double space = words * typeface->GlyphOf(U' ').advance * height;
        for (const auto& layer : Mirel::GetSymbolLayers(symbol.Symbol())) {
            const std::string paint = Style(layer);
            // The text is flipped back, so y counts downwards here. The nonzero rule replaces the
            // group's even-odd one, by which overlapping outlines within a letter would leave
            // holes.
            m_out << "<text xml:space='preserve' transform='translate(" << point.X << ' ' << point.Y
                  << ") rotate(" << symbol.Angle() << ") scale(1 -1)' y='"
                  << BaselineDepth(*typeface) * height << "' letter-spacing='"
                  << symbol.LetterSpacing() / 100 * height << "' word-spacing='" << space << "' font-size='"
                  << height << "' font-family='" << Escaped(symbol.FontFamilyName()) << "' "
                  << (says(u"bold") ? "font-weight='bold' " : "")
                  << (says(u"italic") ? "font-style='italic' " : "") << Decorations(symbol)
                  << "fill-rule='nonzero' " << paint << '>' << Shown(symbol, text, height) << "</text>\n";
        }
    }

    static std::string Decorations(ICIMTextSymbol& symbol) {
        std::string lines = symbol.Underline() ? "underline" : "";
        if (symbol.Strikethrough()) lines += lines.empty() ? "line-through" : " line-through";
        return lines.empty() ? std::string() : "text-decoration='" + lines + "' ";
    }

    // Small capitals are capitals of 0.7 times the height in place of small letters.
    static std::string Shown(ICIMTextSymbol& symbol, TextView text, double height) {
        if (!symbol.SmallCapitals()) return Escaped(text);
        std::string shown;
        // What equals its own capital, such as a digit or space, keeps the full height. "Ab1" at
        // height 10 sets only the "B" at 7.
        for (size_t at = 0; at < text.size(); ++at) {
            const String capital = ToUpper(text.substr(at, 1));
            if (capital == text.substr(at, 1)) {
                shown += Escaped(text.substr(at, 1));
            } else {
                shown += "<tspan font-size='" + std::to_string(0.7 * height) + "'>" + Escaped(capital) +
                         "</tspan>";
            }
        }
        return shown;
    }

    // The attributes of a fill or stroke; a pattern that they refer to is written first.
    std::string Style(ICIMSymbolLayer* layer) {
        if (const auto fill = Query<ICIMSolidFill>(layer)) return "fill='" + Paint(fill->Color()) + "'";
        if (const auto stroke = Query<ICIMSolidStroke>(layer)) return StrokeStyle(*stroke);

        // Whatever is neither a solid fill nor a solid stroke is taken for a picture fill, so
        // markers must be sorted out before the call.
        const auto fill = Query<ICIMPictureFill>(layer);
        const Picture picture(*fill);
        m_out << "<pattern id='i" << ++m_id << "' patternUnits='userSpaceOnUse' width='1' height='1' "
              << "patternTransform='scale(" << fill->Height() * picture.aspect << ' ' << -fill->Height()
              << ")'>";
        UnitImage(picture);
        m_out << "</pattern>";
        const std::string paint = "'url(#i" + std::to_string(m_id) + ")'";
        const auto band = Query<ICIMGeometricEffectBuffer>(fill->Effects()->Item(0));
        if (!band) return "fill=" + paint;
        // A stroke lies half on either side of its path, so a band of 3 needs a width of 6.
        return "fill='none' stroke=" + paint + " stroke-width='" + std::to_string(2 * band->Size()) + "'";
    }

    std::string StrokeStyle(ICIMSolidStroke& stroke) const {
        // Both tables are indexed by the number of the style, so their order must follow the
        // enumerations'.
        constexpr const char* kCaps[] = {"butt", "round", "square"};
        constexpr const char* kJoins[] = {"bevel", "round", "miter"};
        std::ostringstream style;
        // A negative width asks for the hairline; zero is written as it is.
        style << "fill='none' stroke='" << Paint(stroke.Color()) << "' stroke-width='"
              << (stroke.Width() < 0 ? m_hairline : stroke.Width()) << "' stroke-linecap='"
              << kCaps[int(stroke.CapStyle())] << "' stroke-linejoin='" << kJoins[int(stroke.JoinStyle())]
              << "' stroke-miterlimit='" << stroke.MiterLimit() << "'";
        if (const auto dashes = Query<ICIMGeometricEffectDashes>(stroke.Effects()->Item(0))) {
            style << " stroke-dasharray='";
            for (const double length : dashes->DashTemplate()->Items()) style << length << ' ';
            style << "' stroke-dashoffset='" << dashes->OffsetAlongLine() << "'";
        }
        return style.str();
    }

    std::ostringstream m_out;
    double m_hairline = 1;
    // The last id given out. Clip paths and patterns share the prefix, so they must share the
    // counter too.
    int m_id = 0;
};

}  // namespace

std::string MarkerAsSvg(ICIMVectorMarker& marker) {
    return Writer().Document(marker);
}

}  // namespace test
