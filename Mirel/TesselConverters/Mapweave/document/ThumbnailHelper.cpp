/*
 * Turns image files, pictures, streams and an item's stored information into encoded images or
 * thumbnail objects. Files are resampled into a new file beside the source, while pictures are
 * encoded into memory. The picture and variant routes end in CreateThumbnailFromStream, which
 * takes the bytes out of the memory stream and wraps them with HandOutThumbnail. A thumbnail that
 * is only linked keeps the path of its file instead.
 */
#include "document/ThumbnailHelper.h"

#include "com/Format.h"
#include "model/core/basics.h"
#include "model/core/image_export.h"
#include "model/core/metadata.h"
#include "model/core/xml.h"
#include "model/older/display.h"
#include "platform/graphics/ImageExport.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/imaging/Pictures.h"
#include "platform/mapping/ItemInfo.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

// Thumbnails of image files, pictures and an item's information.
namespace mapweave {
namespace {

constexpr TextView kJpeg = u"JPG";
constexpr TextView kFileScheme = u"file:///";

// The three belong together: the extension names the output file, and the format and exporter are
// passed to the encoder as a pair.
struct Encoding {
    TextView extension;
    GUID format;
    Ref<IPraxImageEncoderProperties> exporter;
};

Encoding EncodingFor(TextView format, bool preserveAlpha) {
    // PNG is accepted with or without the dot and in any case. Every other text, an empty one too,
    // means JPEG, where `preserveAlpha` has no effect.
    if (!EqualsNoCase(format, u"PNG") && !EqualsNoCase(format, u".PNG")) {
        return {u".jpg", GUID_JPEGFormat, CreateJpegExporter(ThumbnailHelper::kQuality)};
    }
    const auto exporter = Create<PNGExporter>();
    if (const auto png = Query<IPNGExporter>(exporter)) png->SetPreserveAlpha(preserveAlpha);
    return {u".png", CLSID_PngWriter, exporter};
}

// On, unless the options have it as a flag that is anything but VARIANT_TRUE.
bool IsSettingOn(IPropertySet* options, TextView name) {
    const Variant value = options ? options->GetProperty(name) : Variant();
    return value.vt != VT_BOOL || value.integer == VARIANT_TRUE;
}

// Beside the source and named like it. A file of that name is someone else's, so a number is added then.
HRESULT CreateOutputFile(TextView source, TextView extension, String& path, Ref<IStream>& stream) {
    // For town.tif the names tried are town.jpg, town_1.jpg, town_2.jpg and so on. CreateNew
    // checks for the name and takes it in one step, so no other program can slip in between. Any
    // other error ends the loop, so a folder that can't be written to does not keep it going.
    for (int32_t number = 0;; ++number) {
        path = WithExtension(source, number == 0 ? String(extension) : Format(u"_%d%s", number, extension));
        const HRESULT result = Prax::CreatePraxFileStream(path, Prax::FileMode::CreateNew, stream);
        if (result != STG_E_FILEALREADYEXISTS) return result;
    }
}

Ref<IPicture> LoadPictureFile(TextView path) {
    const auto blob = FileExists(path) ? Create<MemoryBlobStream>() : nullptr;
    Ref<IPicture> picture;
    // The result of the load is not looked at: a file that is no picture leaves `picture` null,
    // just as a missing file does.
    if (blob && SUCCEEDED(blob->LoadFromFile(path))) OleLoadPicture(Query<IStream>(blob), picture);
    return picture;
}

HRESULT GetLinkedThumbnail(IPropertySet* itemInfo, IItemThumbnail** thumbnail) {
    const auto view = Query<IMetadataXmlView>(itemInfo);
    const Variant value =
        view ? view->GetAttribute(ItemInfoConstants::c_iteminfo_thumb_trans, u"src") : Variant();
    // S_FALSE says that there is no linked thumbnail, here and for a file that is gone. A link of
    // the wrong type is an error instead.
    if (value.IsEmpty()) return S_FALSE;
    const SAFEARRAY* links = value.AsArray();
    if (!links || links->ElementType() != VT_BSTR) return E_INVALIDARG;

    String path = links->At(0).AsText().value_or(u"");
    if (StartsWithNoCase(path, kFileScheme)) {
        path.erase(0, kFileScheme.size());
        // Where paths have no drive letter, the last slash is the root.
        if (!FileExists(path)) path.insert(0, u"/");
    }
    if (!FileExists(path)) return S_FALSE;
    const auto result = Create<ItemThumbnail>();
    if (!result) return E_FAIL;
    // Only the path is stored; the image itself is not read here.
    result->SetFilePath(path);
    return HandOut(result, thumbnail);
}

}  // namespace

Ref<IPraxImageEncoderProperties> CreateJpegExporter(int32_t quality) {
    const auto exporter = Create<JPEGExporter>();
    if (const auto jpeg = Query<IJPEGExporter>(exporter)) jpeg->SetQuality(quality);
    return exporter;
}

HRESULT HandOutThumbnail(ByteView image, IItemThumbnail** thumbnail) {
    const auto result = Create<ItemThumbnail>();
    if (!result) return E_FAIL;
    RETURN_IF_FAILED(result->SetImageBytes(image));
    return HandOut(result, thumbnail);
}

HRESULT ThumbnailHelper::CreateJPGThumbnailFromFile(TextView path, IStream** stream) {
    return CreateThumbnailFromFile(path, kJpeg, nullptr, stream);
}

HRESULT ThumbnailHelper::CreateThumbnailFromFile(TextView path, TextView format, IPropertySet* options,
                                                 IStream** stream) {
    const imaging::PictureBudgetForCall pictures;
    if (path.empty() || !stream) return E_INVALIDARG;
    *stream = nullptr;
    return Guarded([&] {
        if (!FileExists(path)) return E_FAIL;
        const Encoding encoding = EncodingFor(format, IsSettingOn(options, u"PreserveAlphaForPNG"));
        Ref<IStream> source;
        RETURN_IF_FAILED(Prax::CreatePraxFileStream(path, Prax::FileMode::Read, source));
        // A source that already has the wanted extension is handed back as it is, at its own size
        // and without a new file. The comparison is by name only, so "a.jpeg" is still encoded
        // again as ".jpg".
        if (EqualsNoCase(ExtensionOf(path), encoding.extension)) return HandOut(source, stream);

        String outputPath;
        Ref<IStream> output;
        RETURN_IF_FAILED(CreateOutputFile(path, encoding.extension, outputPath, output));
        // A failed export removes its file. After a good one the file goes too, unless
        // DeleteTempFile is given as a flag that is off, so by default only the stream is left to
        // the caller.
        const HRESULT exported =
            Prax::ResampleAndExportImage(source, output, kWidth, kHeight, encoding.format, encoding.exporter);
        // The open stream goes on reading a deleted file.
        if (FAILED(exported) || IsSettingOn(options, u"DeleteTempFile")) DeleteFileW(outputPath);
        return FAILED(exported) ? exported : HandOut(output, stream);
    });
}

HRESULT ThumbnailHelper::CreateJPGImageFromPicture(IPicture* picture, IStream** stream) {
    return CreateImageFromPicture(picture, kJpeg, stream);
}

HRESULT ThumbnailHelper::CreateImageFromPicture(IPicture* picture, TextView format, IStream** stream) {
    const imaging::PictureBudgetForCall pictures;
    if (!picture) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IStream>(), stream));
    return Guarded([&] {
        int32_t handle = 0;
        RETURN_IF_FAILED(picture->get_Handle(&handle));
        // The image goes to a memory stream, the kind that CreateThumbnailFromStream can read
        // back. No size is passed on, so unlike the file route this one does not ask for 300 by
        // 200.
        const auto image = Create<MemoryBlobStream, IStream>();
        // A picture has no options to consult, so PNG output always asks to keep alpha.
        const Encoding encoding = EncodingFor(format, true);
        RETURN_IF_FAILED(Prax::SaveHBitmapToImage(handle, image, encoding.format, encoding.exporter));
        return HandOut(image, stream);
    });
}

HRESULT ThumbnailHelper::CreateJPGThumbnailFromPicture(IPicture* picture, IItemThumbnail** thumbnail) {
    return CreateThumbnailFromPicture(picture, kJpeg, thumbnail);
}

HRESULT ThumbnailHelper::CreateThumbnailFromPicture(IPicture* picture, TextView format,
                                                    IItemThumbnail** thumbnail) {
    if (!picture || !thumbnail) return E_INVALIDARG;
    *thumbnail = nullptr;
    Ref<IStream> image;
    // Encodes into a temporary stream and then copies its bytes into the thumbnail, so the stream
    // can be released on return.
    RETURN_IF_FAILED(CreateImageFromPicture(picture, format, image.Put()));
    return CreateThumbnailFromStream(image, thumbnail);
}

HRESULT ThumbnailHelper::CreateThumbnailFromStream(IStream* stream, IItemThumbnail** thumbnail) {
    const imaging::PictureBudgetForCall pictures;
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    return Guarded([&] {
        // Needs a memory blob stream. Any other stream, or a null one, ends in E_FAIL.
        const auto blob = Query<IMemoryBlobStream>(stream);
        Bytes image;
        return blob && SUCCEEDED(blob->ExportToMemory(&image)) ? HandOutThumbnail(image, thumbnail) : E_FAIL;
    });
}

HRESULT ThumbnailHelper::CreateThumbnailFromVariant(const VARIANT& value, IItemThumbnail** thumbnail) {
    const imaging::PictureBudgetForCall pictures;
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    // An empty value or an empty array means no thumbnail and gives S_FALSE; a value that is no
    // array is an error.
    if (value.IsEmpty()) return S_FALSE;
    if (!value.AsArray()) return E_INVALIDARG;
    if (value.AsArray()->Count() == 0) return S_FALSE;
    return Guarded([&] {
        // Only the first element counts. Text is taken as the path of a picture file, and an
        // object is tried as a picture and then as a stream.
        const Variant first = value.AsArray()->At(0);
        const auto path = first.AsText();
        const auto picture = path ? LoadPictureFile(*path) : Query<IPicture>(first.AsObject());
        return picture ? CreateJPGThumbnailFromPicture(picture, thumbnail)
                       : CreateThumbnailFromStream(Query<IStream>(first.AsObject()), thumbnail);
    });
}

HRESULT ThumbnailHelper::GetItemInfoThumbnail(IPropertySet* itemInfo, IItemThumbnail** thumbnail) {
    if (!itemInfo) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<IItemThumbnail>(), thumbnail));
    return Guarded([&] {
        Variant value;
        // The link is followed only when the property can't be read. A property that is there but
        // unusable does not lead to the link.
        if (FAILED(itemInfo->GetProperty(ItemInfoConstants::c_iteminfo_thumb, value.Put())))
            return GetLinkedThumbnail(itemInfo, thumbnail);
        // A stored thumbnail that can't be used is reported as S_FALSE, like none at all, so a bad
        // preview does not fail the item. Errors from the link above are passed on as they are.
        return CreateThumbnailFromVariant(value, thumbnail) == S_OK ? S_OK : S_FALSE;
    });
}

}  // namespace mapweave
