/*
 * Draws a view as an image, encodes it in the wanted format and puts it in a file. The simple
 * export works out a size in pixels from a fixed size in inches and passes its one view on to the
 * extended export, which does the work for up to three.
 */
#include "model/core/image_export.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/graphics/ImageExport.h"
#include "platform/mapping/MapImages.h"
#include "platform/runtime/Files.h"

namespace host {
namespace {

// The stand-in's views have no window to take their size from.
constexpr WKSPoint kViewInches{2.5, 5.0 / 3};

class ViewsToFiles : public model::Stored<IViewExporter> {
    HRESULT ExportToFile(int32_t value, IUnknown* view, TextView path, const WKSPoint& resolution,
                         IExportSettings* settings, const GUID& format,
                         IPraxImageEncoderProperties* exporter) override {
        // The resolution is in pixels per inch, so 96 by 96 gives an image of 240 by 160 pixels.
        const WKSPoint size{kViewInches.X * resolution.X, kViewInches.Y * resolution.Y};
        return ExportToFileEx(value, view, nullptr, nullptr, path, size, resolution, settings, format,
                              exporter);
    }

    HRESULT ExportToFileEx(int32_t, IUnknown* first, IUnknown* second, IUnknown* third, TextView path,
                           const WKSPoint& size, const WKSPoint&, IExportSettings*, const GUID& format,
                           IPraxImageEncoderProperties* exporter) override {
        // The first view that yields an image decides the outcome: the later ones are not drawn,
        // even if encoding or writing fails. The file is replaced after the encoding has
        // succeeded, so a failed encoding leaves an earlier file as it was.
        for (IUnknown* view : {first, second, third}) {
            const auto image = Mirel::DrawView(view, size);
            if (!image) continue;
            Bytes file;
            RETURN_IF_FAILED(Prax::EncodeImage(*image, format, exporter, file));
            return ReplaceFile(path, file);
        }
        return E_INVALIDARG;
    }
};

const model::Behaviour<ViewsToFiles> kViewsToFiles;

}  // namespace
}  // namespace host
