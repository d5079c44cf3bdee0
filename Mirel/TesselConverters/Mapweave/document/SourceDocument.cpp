/*
 * Lets the conversion read a host document and a holder of maps through one set of calls, and
 * makes the titles and map texts used with them. The constructor settles which of the two it has;
 * with neither, the count is 0 and the path is empty.
 */
#include "document/SourceDocument.h"

#include <set>

#include "com/Format.h"
#include "model/core/basics.h"
#include "model/older/display.h"
#include "platform/runtime/Paths.h"
#include "strings/documents.h"

namespace mapweave {

// `holder` is set from `host`, so `host` must stay declared first in the class.
SourceDocument::SourceDocument(IUnknown* source)
    : host(Query<IHostMapDocument>(source)), holder(host ? nullptr : Query<IConvertiblePLD>(source)) {}

int32_t SourceDocument::GetDocumentMapCount() const {
    if (host) return host->MapCount();
    const auto maps = holder ? holder->GetMaps() : nullptr;
    return maps ? maps->Count() : 0;
}

Ref<IMap> SourceDocument::MapAt(int32_t index) const {
    if (host) return host->Map(index);
    const auto maps = holder ? holder->GetMaps() : nullptr;
    return maps ? Query<IMap>(maps->Item(index)) : nullptr;
}

String SourceDocument::Path() const {
    return host ? host->GetPath() : holder ? holder->GetPath() : String();
}

Ref<IMap> SourceDocument::FocusMap() const {
    if (holder) return Query<IMap>(holder->GetFocusMap());
    const auto view = host ? host->ActiveView() : nullptr;
    return view ? view->FocusMap() : nullptr;
}

bool SourceDocument::HasDuplicateMapNames() const {
    std::set<String, LessNoCase> names;
    // Counts the maps whose name was seen before: "Map", "map", "MAP" makes two and answers true,
    // while "Map", "map" makes one and answers false.
    int32_t repeats = 0;
    for (int32_t i = 0; i < GetDocumentMapCount(); ++i) {
        const auto map = MapAt(i);
        if (map && !names.insert(map->Name()).second) ++repeats;
    }
    return repeats > 1;
}

String MakeDocumentTitle(TextView path) {
    const String stem = StemOf(path);
    return stem.empty() ? LoadText(strings::UntitledDocument) : ToUpper(stem.substr(0, 1)) + stem.substr(1);
}

// The title only decides whether there is a text at all. A repeated "Roads" becomes "Roads(1)"; an
// empty name stays empty.
String MakeMapText(TextView title, IMap* map, bool duplicateNames) {
    const String name = map && !title.empty() ? map->Name() : String();
    return duplicateNames && !name.empty() ? Format(u"%s(1)", name) : name;
}

}  // namespace mapweave
