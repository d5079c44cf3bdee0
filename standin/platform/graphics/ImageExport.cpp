/*
 * Writes pictures to streams as JPEG or PNG, and opens files as streams. Both exports end in
 * WriteImage, which encodes the whole file in memory before it touches the output, so a picture
 * that cannot be encoded leaves the output as it was. The encoder's settings come from the
 * exporter object, whose interface has to match the format asked for.
 */
#include "platform/graphics/ImageExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "com/ComObject.h"
#include "model/core/image_export.h"
#include "model/older/display.h"
#include "platform/imaging/Bitmaps.h"
#include "platform/imaging/Codecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace Prax {
namespace {

// Owns the descriptor and closes it when destroyed. The position is the one that the system keeps
// for the descriptor, so reads and writes share it.
class FileStream final : public ComObject<IStream> {
public:
    explicit FileStream(int descriptor) : m_descriptor(descriptor) {}
    ~FileStream() override { close(m_descriptor); }

private:
    HRESULT Read(void* buffer, uint32_t size, uint32_t* done) override {
        // The end of the file is no failure: it gives S_OK with a count of 0.
        return Count(read(m_descriptor, buffer, size), done) ? S_OK : STG_E_READFAULT;
    }

    HRESULT Write(const void* buffer, uint32_t size, uint32_t* done) override {
        // A write may be cut short and still give S_OK: with room for 300 of 1000 bytes, `done` is
        // 300.
        return Count(write(m_descriptor, buffer, size), done) ? S_OK : STG_E_WRITEFAULT;
    }

    HRESULT Seek(int64_t offset, SeekFrom origin, uint64_t* position) override {
        const int whence = origin == SeekFrom::Start     ? SEEK_SET
                           : origin == SeekFrom::Current ? SEEK_CUR
                                                         : SEEK_END;
        return Count(lseek(m_descriptor, offset, whence), position) ? S_OK : E_INVALIDARG;
    }

    HRESULT SetSize(uint64_t size) override {
        return ftruncate(m_descriptor, static_cast<off_t>(size)) == 0 ? S_OK : STG_E_WRITEFAULT;
    }

    HRESULT GetSize(uint64_t* size) override {
        struct stat status {};
        return fstat(m_descriptor, &status) == 0 ? HandOut(uint64_t(status.st_size), size) : STG_E_READFAULT;
    }

    // What a system call answers: a count, or a negative number for a failure.
    template <class T>
    static bool Count(int64_t answer, T* out) {
        // An answer of -1 gives a count of 0 and false; callers that want no count pass null.
        if (out) *out = answer < 0 ? 0 : static_cast<T>(answer);
        return answer >= 0;
    }

    const int m_descriptor;
};

HRESULT WriteImage(imaging::Image image, IStream* output, const GUID& format,
                   IPraxImageEncoderProperties* exporter) {
    Bytes file;
    RETURN_IF_FAILED(EncodeImage(std::move(image), format, exporter, file));
    RETURN_IF_FAILED(WriteBytes(output, file));
    return Rewind(output);
}

}  // namespace

HRESULT CreatePraxFileStream(TextView path, FileMode mode, Ref<IStream>& stream) {
    constexpr mode_t kReadAndWrite = 0666;
    // O_EXCL makes the system itself refuse an existing path, which leaves no gap between a check
    // and the creation.
    const int flags = mode == FileMode::Read ? O_RDONLY : O_RDWR | O_CREAT | O_EXCL;
    const int descriptor = open(NativePath(path).c_str(), flags | O_CLOEXEC, kReadAndWrite);
    // For a new file, ENOENT means that its directory is missing. Whatever has no code of its own
    // here becomes E_ACCESSDENIED.
    if (descriptor < 0)
        return errno == EEXIST   ? STG_E_FILEALREADYEXISTS
               : errno == ENOENT ? STG_E_FILENOTFOUND
                                 : E_ACCESSDENIED;
    if (mode == FileMode::Read) NoteRead(path);
    stream = MakeObject<FileStream>(descriptor);
    return S_OK;
}

HRESULT EncodeImage(imaging::Image image, const GUID& format, IPraxImageEncoderProperties* exporter,
                    Bytes& file) {
    if (const auto jpeg = Query<IJPEGExporter>(exporter); jpeg && format == GUID_JPEGFormat) {
        file = imaging::EncodeJpeg(image, jpeg->Quality());
    } else if (const auto png = Query<IPNGExporter>(exporter); png && format == CLSID_PngWriter) {
        if (!png->PreserveAlpha()) {
            // Changes only this function's own copy, as the image is passed by value.
            for (imaging::Pixel& pixel : image.pixels) pixel = imaging::OnWhite(pixel);
        }
        file = imaging::EncodePng(image);
    } else {
        return E_INVALIDARG;
    }
    return file.empty() ? E_FAIL : S_OK;
}

HRESULT ResampleAndExportImage(IStream* source, IStream* output, int32_t width, int32_t height,
                               const GUID& format, IPraxImageEncoderProperties* exporter) {
    return Guarded([&] {
        Bytes file;
        RETURN_IF_FAILED(ReadWholeStream(source, file));
        // The decoder is told the wanted size first, and ShrinkToFit then does the exact fitting:
        // 4000 by 2000 pixels asked for at 200 by 200 end as 200 by 100.
        auto image = imaging::DecodeToCover(file, {width, height});
        if (image) image = imaging::ShrinkToFit(*image, width, height);
        return image ? WriteImage(std::move(*image), output, format, exporter) : E_FAIL;
    });
}

HRESULT SaveHBitmapToImage(int32_t bitmap, IStream* output, const GUID& format,
                           IPraxImageEncoderProperties* exporter) {
    const auto image = imaging::FindBitmap(bitmap);
    // Passes on a copy, so blending onto white leaves the registered bitmap unchanged.
    return image ? WriteImage(*image, output, format, exporter) : E_FAIL;
}

}  // namespace Prax
