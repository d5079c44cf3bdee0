#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/files.h"

namespace mapweave {

// Turns a file of places, or a bookmark set in its JSON form, into CIM bookmarks in the caller's spatial
// reference.
class BookmarkConverter : public olvan::Implements<IBookmarkConverter> {
public:
    static constexpr CLSID kClassID = CLSID_BookmarkConverter;
    static constexpr TextView kClassName = u"BookmarkConverter";

    HRESULT ConvertBookmarkFile(TextView path, ISpatialReference* target, FlagValue isJSON, int32_t viewMode,
                                IUnknown** bookmarkSet) override;
};

}  // namespace mapweave
