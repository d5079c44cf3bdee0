// A bookmark file converted into a bookmark set: places in a compound file, or bookmarks as JSON text.
#include "model/library/classes.h"
#include "model/library/files.h"
#include "platform/projection/SpatialReferences.h"
#include "support/Commands.h"

namespace {

constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr int32_t kGlobeViewMode = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const bool json = !text.starts_with(kCompoundFileSignature);
    fuzz::RunLibrary({{"input.dat", text}}, [json](const String& path) {
        const auto converter = Create<IBookmarkConverter>(CLSID_BookmarkConverter);
        const auto target = projection::MakeSpatialReference({projection::kWgs84});
        Ref<IUnknown> set;
        if (converter)
            converter->ConvertBookmarkFile(path, target, json, json ? kGlobeViewMode : 0, set.Put());
    });
    return 0;
}
