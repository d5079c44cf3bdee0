#include "SVG2PraxConverterLib/SVGFunctions.h"
#include "com/ScopedValue.h"

namespace Prax {

using namespace svgmodel;

// Embedded documents that each repeat the next one multiply like references do, so they count as work.
constexpr size_t kParsedBytesPerWork = 4;

void SVGFunctions::visit(const ImageElement& element) {
    if (m_inDefinitions || m_clipRecorder) return;
    DrawVisible(element, element.transformations, [&] {
        // However often the element is used, its picture is fetched and decoded once.
        const auto [entry, isNew] = m_images.try_emplace(&element);
        ImageData& data = entry->second;
        if (isNew) {
            ReadPicture(element.iri, data);
            Spend(data.parsedBytes / kParsedBytesPerWork);
            if (data.parsedBytes > 0 && !data.document) impReportUnsupported();
        }

        const ScopedValue viewport(m_viewport, Pixels(element.width, element.height));
        if (const SvgElement* root = data.document.get()) {
            const Rectangle place = {element.x, element.y, OrWhole(element.width), OrWhole(element.height)};
            DrawGroup(element, {}, [&] {
                renderSvgElement({*root, *root, root->viewBox, root->preserveAspectRatio, place, true});
            });
        } else if (data.raster && m_patternRecorder) {
            m_patternRecorder->image = data.raster;
        } else if (data.raster) {
            DrawRaster(element, *data.raster);
        }
    });
}

// Copies of one picture share its decoding. An embedded document is parsed for each copy, which is the work
// that entities multiply.
void SVGFunctions::ReadPicture(const String& iri, ImageData& data) {
    if (const auto known = m_rasters.find(iri); known != m_rasters.end()) {
        data.raster = known->second;
        return;
    }
    parseImageData(iri, data);
    if (data.raster) m_rasters.try_emplace(iri, *data.raster);
}

void SVGFunctions::DrawRaster(const ImageElement& element, const IPraxImage& source) {
    IPraxCompatibleImage image;
    if (FAILED(impCreateCompatibleImage(source, {}, image))) return;
    const ClipPathScope clip(*this);

    const AspectRatio& aspect = element.preserveAspectRatio;
    const Vollat::DPoint natural = image.image.Size();
    const Vollat::DPoint corner = Pixels(element.x, element.y);
    const Vollat::DPoint size = Pixels(element.width, element.height);
    Bracket slice(*this);
    if (aspect.slice) ClipToRectangle(slice, corner, size);

    Vollat::DRect destination = {corner.X, corner.Y, corner.X + size.X, corner.Y + size.Y};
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
