#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

namespace {

// Embedded documents that each repeat the next one multiply like references do, so they count as work.
constexpr size_t kParsedBytesPerWork = 4;

// A picture keeps its proportions unless told otherwise, and a document's own ratio gives way to the
// image's.
AspectRatio ImageAspect(const ImageElement& element) {
    AspectRatio aspect = element.preserveAspectRatio;
    if (aspect.unset) aspect = {.alignment = AspectAlignment::XMidYMid, .unset = false};
    return aspect;
}

// A document without a view box is fitted by its own size, if it gives one.
ViewBox OwnViewBox(const SvgElement& root) {
    const auto absolute = [](LengthValue length) { return length.IsGiven() && !length.IsPercent(); };
    if (root.viewBox.IsGiven() || !absolute(root.width) || !absolute(root.height)) return root.viewBox;
    const Vollat::DPoint size = SVGFunctions::GetSize(root);
    return {0, 0, float(size.X), float(size.Y)};
}

// Whether the picture, fitted by slicing, covers more than its place; a picture that meets it or is
// stretched to it stays inside.
bool SlicedPast(const ImageElement& element, const ImageData& data, const Vollat::DRect& place) {
    const AspectRatio aspect = ImageAspect(element);
    if (!aspect.slice || aspect.alignment == AspectAlignment::None) return false;
    Vollat::DPoint natural = {0, 0};
    if (data.raster) natural = data.raster->Size();
    if (const SvgElement* root = data.document.get()) {
        const ViewBox box = OwnViewBox(*root);
        if (!box.IsGiven()) return false;  // drawn at its own size, not fitted
        natural = {box.width, box.height};
    }
    if (!(natural.X > 0 && natural.Y > 0)) return false;
    const double ratio = natural.X / natural.Y, placeRatio = Width(place) / Height(place);
    return std::abs(ratio - placeRatio) > 1e-9 * std::max(ratio, placeRatio);
}

}  // namespace

void SVGFunctions::visit(const ImageElement& element) {
    if (m_inDefinitions) return;
    // A clip path takes in no pictures, but the bounding box of a group takes in their places.
    if (m_clipRecorder) {
        if (m_measuringBox) DrawVisible(element, element.transformations, [&] { RecordPlace(element); });
        return;
    }
    DrawVisible(element, element.transformations, [&] {
        const ImageData& data = PictureOf(element);
        const Vollat::DRect place = PlaceOf(element, data);
        if (!(Width(place) > 0 && Height(place) > 0)) return;
        // Its box always clips the picture, which reaches past it only when it is sliced to other
        // proportions.
        if (ShowsOverflow(element) && SlicedPast(element, data, place)) impReportUnsupported(kOverflowShown);
        if (const SvgElement* root = data.document.get()) {
            const auto pixels = [](double length) { return LengthValue{float(length), LengthUnit::Px}; };
            const Rectangle rectangle = {pixels(place.XMin), pixels(place.YMin), pixels(Width(place)),
                                         pixels(Height(place))};
            DrawGroup(element, {}, [&] {
                InDocument(*root, [&] {
                    renderSvgElement({*root, *root, OwnViewBox(*root), ImageAspect(element), rectangle, true,
                                      false, &root->transformations});
                });
            });
        } else if (data.raster && m_patternRecorder) {
            RecordPatternPicture(element, *data.raster, place);
        } else if (data.raster) {
            DrawRaster(element, *data.raster, place);
        }
    });
}

// An embedded document's references lead into it alone, whatever ids the document around it gives.
void SVGFunctions::InDocument(const SvgElement& root, const Content& content) {
    Finder own;
    own.build(root);
    m_finder.swap(own);
    const OnExit back([&] { m_finder.swap(own); });
    const ScopedValue<std::map<String, ClipPath>> clipPaths(m_clipCache, {});
    // So are its style rules, read once however often it is drawn, while one count of the declarations that
    // rules copy holds for every sheet.
    const auto [entry, isNew] = m_documentSheets.try_emplace(&root);
    StyleSheet& sheet = entry->second;
    sheet.ContinueCount(m_styleSheet);
    std::swap(m_styleSheet, sheet);
    const OnExit outer([&] {
        std::swap(m_styleSheet, sheet);
        m_styleSheet.ContinueCount(sheet);
    });
    if (isNew) RegisterStyles(root);
    content();
}

// However often the element is used, its picture is fetched and decoded once.
const ImageData& SVGFunctions::PictureOf(const ImageElement& element) {
    const auto [entry, isNew] = m_images.try_emplace(&element);
    ImageData& data = entry->second;
    if (isNew) {
        const HRESULT parsed = ReadPicture(element.iri, data);
        Spend(data.parsedBytes / kParsedBytesPerWork);
        // A picture that cannot be had is left out, which a caller has to know.
        if (FAILED(parsed) && !element.iri.empty()) ReportUnreadPicture(element.iri);
    }
    return data;
}

// A side that is not given, or is negative and so not valid, comes from the picture's own size, in the
// proportions of the picture when the other side is given.
Vollat::DRect SVGFunctions::PlaceOf(const ImageElement& element, const ImageData& data) {
    Vollat::DPoint natural = {0, 0};
    if (data.raster) natural = data.raster->Size();
    if (data.document) natural = GetSize(*data.document);
    const auto given = [](LengthValue side) { return side.IsGiven() && side.number >= 0; };
    Vollat::DPoint size = {given(element.width) ? PixelsX(element.width) : natural.X,
                           given(element.height) ? PixelsY(element.height) : natural.Y};
    if (given(element.width) != given(element.height) && natural.X > 0 && natural.Y > 0) {
        if (given(element.width)) size.Y = size.X * natural.Y / natural.X;
        if (given(element.height)) size.X = size.Y * natural.X / natural.Y;
    }
    const Vollat::DPoint corner = Pixels(element.x, element.y);
    return EnvelopeOf(corner, corner + size);
}

// A link of another scheme than those read, such as a file beside the document, is named with the reason, up
// to a few different ones, lest each of thousands be a line of its own.
void SVGFunctions::ReportUnreadPicture(const String& iri) {
    constexpr size_t kNamedLinks = 8;
    constexpr size_t kShownLength = 120;
    constexpr TextView kWhy = u": left out, since only data, http and https links are read";
    if (StartsWithNoCase(iri, u"data:") || StartsWithNoCase(iri, u"http:") ||
        StartsWithNoCase(iri, u"https:")) {
        impReportUnsupported(u"image that cannot be had");
        return;
    }
    if (m_namedLinks.size() < kNamedLinks || m_namedLinks.contains(iri)) {
        m_namedLinks.insert(iri);
        const String shown = iri.size() > kShownLength ? iri.substr(0, kShownLength) + u"\u2026" : iri;
        impReportUnsupported(u"image linked to " + shown + String(kWhy));
        return;
    }
    impReportUnsupported(u"image linked to another file or address" + String(kWhy));
}

void SVGFunctions::RecordPlace(const ImageElement& element) {
    IPraxPath place;
    place.AddRectangle(PlaceOf(element, PictureOf(element)));
    place.Transform(m_canvas->Transformation());
    m_clipRecorder->push_back(std::move(place));
}

// Copies of one picture share its decoding. An embedded document is parsed for each copy, which is the work
// that entities multiply.
HRESULT SVGFunctions::ReadPicture(const String& iri, ImageData& data) {
    if (const auto known = m_rasters.find(iri); known != m_rasters.end()) {
        data.raster = known->second;
        return S_OK;
    }
    const HRESULT parsed = parseImageData(iri, data);
    if (data.raster) m_rasters.try_emplace(iri, *data.raster);
    return parsed;
}

void SVGFunctions::DrawRaster(const ImageElement& element, const IPraxImage& source,
                              const Vollat::DRect& place) {
    const ClipPathScope clip(*this, [&] { return place; });
    if (clip.clipsAll) return;
    DrawPicture(source, place, ImageAspect(element));
}

// A picture inside a tile is drawn in each one, under the clip paths around it there, unless the pattern
// asks for a brush of it.
void SVGFunctions::RecordPatternPicture(const ImageElement& element, const IPraxImage& picture,
                                        const Vollat::DRect& place) {
    if (m_patternRecorder->texture) {
        m_patternRecorder->image = picture;
        return;
    }
    RecordClipped([&] { return place; },
                  [&] {
                      IPraxPath path;
                      path.AddRectangle(place);
                      m_patternRecorder->items.push_back({std::move(path),
                                                          m_canvas->Transformation(),
                                                          0,
                                                          {},
                                                          {},
                                                          m_patternRecorder->clips,
                                                          picture,
                                                          ImageAspect(element)});
                  });
}

void SVGFunctions::DrawPicture(const IPraxImage& source, const Vollat::DRect& place,
                               const AspectRatio& aspect) {
    IPraxCompatibleImage image;
    if (FAILED(impCreateCompatibleImage(source, {}, image))) return;
    const Vollat::DPoint corner = {place.XMin, place.YMin};
    const Vollat::DPoint size = {Width(place), Height(place)};
    const Vollat::DPoint natural = image.image.Size();
    Bracket slice(*this);
    if (aspect.slice) ClipToRectangle(slice, corner, size);

    Vollat::DRect destination = place;
    if (aspect.alignment != AspectAlignment::None) {
        const Vollat::DRect fitted = fitImageToViewport(corner, natural, size, aspect);
        if (Width(fitted) != 0 && Height(fitted) != 0) {
            destination = fitted;
        } else if (aspect.slice && corner == Vollat::DPoint{0, 0} &&
                   aspectRatioToString(aspect) != u"xMinYMin slice") {
            m_canvas->SetTransformation(
                computeViewportTransform(corner, {0, 0, float(natural.X), float(natural.Y)}, size, aspect));
            destination = {0, 0, natural.X, natural.Y};
        }
    }
    impDrawCompatibleImage(image, {0, 0, Truncate(natural.X), Truncate(natural.Y)}, destination,
                           olvanPraxTextureFilter::Picture);
}

}  // namespace Prax
