#pragma once

#include "model/library/options.h"
#include "model/older/documents.h"
#include "model/older/maps.h"

namespace mapweave {

// The host's map document, or a holder that stands for one, seen alike. An object that is both counts as the
// first.
class SourceDocument {
public:
    explicit SourceDocument(IUnknown* source);

    int32_t GetDocumentMapCount() const;
    Ref<IMap> MapAt(int32_t index) const;
    String Path() const;
    Ref<IMap> FocusMap() const;

    // One pair of equal names is not enough: it takes two repeats. Case is ignored.
    bool HasDuplicateMapNames() const;

    // At most one of the two is there.
    const Ref<IHostMapDocument> host;
    const Ref<IConvertiblePLD> holder;
};

// The file's name without folder and extension, beginning with a capital; never empty.
String MakeDocumentTitle(TextView path);

// What the map converter gets as its text: the map's name, marked when names repeat. Empty for an empty
// title.
String MakeMapText(TextView title, IMap* map, bool duplicateNames);

}  // namespace mapweave
