/*
 * Declares the thumbnail maker and two helpers for encoding and wrapping images. The JPG methods
 * are short forms of the general ones with the format fixed, and the picture methods pass their
 * image on as a stream to be wrapped. The methods clear their output before the work starts, so a
 * failure in it leaves null there.
 */
#pragma once

#include "framework/Unknown.h"
#include "model/cim/live.h"
#include "model/library/classes.h"
#include "model/library/thumbnails.h"

struct IPraxImageEncoderProperties;

namespace mapweave {

// Makes the small previews that go with converted items. The host's libraries do the drawing and encoding.
class ThumbnailHelper : public olvan::Implements<IThumbnailHelper> {
public:
    static constexpr CLSID kClassID = CLSID_ThumbnailHelper;
    static constexpr TextView kClassName = u"ThumbnailHelper";

    // ThumbnailHelper.cpp
    HRESULT get_ThumbnailWidth(int32_t* width) override { return HandOut(kWidth, width); }
    HRESULT get_ThumbnailHeight(int32_t* height) override { return HandOut(kHeight, height); }
    HRESULT CreateJPGThumbnailFromFile(TextView path, IStream** stream) override;
    // `options` may be null, which counts as both settings being on: PNG keeps its alpha and the
    // file made on the way is deleted. A flag has to be a boolean to turn one off.
    HRESULT CreateThumbnailFromFile(TextView path, TextView format, IPropertySet* options,
                                    IStream** stream) override;
    HRESULT CreateJPGImageFromPicture(IPicture* picture, IStream** stream) override;
    HRESULT CreateImageFromPicture(IPicture* picture, TextView format, IStream** stream) override;
    HRESULT CreateJPGThumbnailFromPicture(IPicture* picture, IItemThumbnail** thumbnail) override;
    HRESULT CreateThumbnailFromPicture(IPicture* picture, TextView format,
                                       IItemThumbnail** thumbnail) override;
    // The bytes are taken as they are, with no decoding or scaling, so the stream must already
    // hold an encoded image.
    HRESULT CreateThumbnailFromStream(IStream* stream, IItemThumbnail** thumbnail) override;
    HRESULT CreateThumbnailFromVariant(const VARIANT& value, IItemThumbnail** thumbnail) override;
    // S_FALSE means that the item has no usable thumbnail, so SUCCEEDED alone does not prove that
    // there is one.
    HRESULT GetItemInfoThumbnail(IPropertySet* itemInfo, IItemThumbnail** thumbnail) override;

    // MapThumbnails.cpp
    HRESULT CreateMapThumbnail(IMEMap* map, IItemThumbnail** thumbnail) override;
    HRESULT CreateLayersThumbnail(IArray* layers, IUnknown* area, IItemThumbnail** thumbnail) override;
    HRESULT CreateLayersThumbnail2(IArray* layers, IUnknown* area, IItemThumbnail** thumbnail) override;
    HRESULT CreateDatasetThumbnail(IDatasetName* name, IItemThumbnail** thumbnail) override;
    HRESULT ExportThumbnailEx(int32_t value, IUnknown* first, IUnknown* second, IUnknown* third,
                              IItemThumbnail** thumbnail) override;
    HRESULT ExportThumbnail(int32_t value, IUnknown* view, IItemThumbnail** thumbnail) override;

    // In pixels. The getters report the same two values that the file route passes to the
    // resampling, so callers and output agree.
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 200;
    static constexpr int32_t kQuality = 75;

private:
    HRESULT DrawLayers(ICIMRepository* repository, IArray* layers, IUnknown* area,
                       IItemThumbnail** thumbnail);

    Ref<IMELayerFactory> m_layerFactory;  // made when it is first needed
};

// Free functions, so that code outside the class can make the same exporter and thumbnail objects
// without a helper instance.
Ref<IPraxImageEncoderProperties> CreateJpegExporter(int32_t quality);
HRESULT HandOutThumbnail(ByteView image, IItemThumbnail** thumbnail);

}  // namespace mapweave
