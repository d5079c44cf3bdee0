#include "com/Creation.h"
#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Signals.h"
#include "model/library/classes.h"
#include "model/library/thumbnails.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace cli {
namespace {

void MakeThumbnail(const Invocation& invocation) {
    const String format = ToLower(ExtensionOf(invocation.out));
    if (format != u".png" && format != u".jpg" && format != u".jpeg")
        throw UsageError("--out must name a .png or a .jpg file");

    // The library writes beside its source, and hands back unchanged one whose extension is that of the
    // format. The copy has a folder of its own, which goes whole with what the library writes there, however
    // the program ends.
    const String& input = invocation.inputs.front();
    const TemporaryPath folder;
    const String copy = JoinPath(folder.Path(), u"copy.image");
    if (folder.Path().empty() || !CreateFolder(folder.Path()) || FAILED(ReplaceFile(copy, ReadInput(input))))
        throw Failure(input, u"no temporary copy can be made");
    SignalPoint("converting");

    const auto helper = Create<IThumbnailHelper>(CLSID_ThumbnailHelper);
    Ref<IStream> stream;
    Bytes image;
    HRESULT result = helper->CreateThumbnailFromFile(copy, format, nullptr, stream.Put());
    if (result == E_FAIL && imaging::CurrentPictureBudget()->Refused())
        throw Failure(input, u"the image needs more decoding than one command may do");
    if (result == E_FAIL) throw Failure(input, u"not a sound PNG, JPEG, BMP, GIF or TIFF image");
    if (SUCCEEDED(result)) result = ReadWholeStream(stream, image);
    if (FAILED(result)) throw Failure(input, Describe(result));
    WriteOutput(invocation.out, image);
}

const Registration kThumbnail({
    .name = "thumbnail",
    .description = "Shrink an image to fit 300 by 200 pixels",
    .input = {"IMAGE", "A PNG, JPEG, BMP, GIF or TIFF file"},
    .outDescription = "The .png or .jpg file to write",
    .run = MakeThumbnail,
});

}  // namespace
}  // namespace cli
