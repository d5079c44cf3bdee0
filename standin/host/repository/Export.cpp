#include "host/repository/Export.h"

#include "host/repository/Uris.h"
#include "model/cim/definitions.h"
#include "model/core/basics.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

Bytes ContentOf(const Variant& content) {
    const auto text = content.AsText();
    return CopyBytes(AsBytes(text ? ToUtf8(*text) : model::WriteJson(content.AsObject()) + '\n'));
}

String FileFor(TextView uri, UniqueUris& names) {
    const String extension = ExtensionOf(uri);
    return names.Make(FolderOf(uri), StemOf(uri), extension.size() > 1 ? extension.substr(1) : u"json");
}

}  // namespace

std::vector<RepositoryFile> ExportRepository(ICIMRepository* repository) {
    std::vector<RepositoryFile> files;
    for (const auto& definition : repository->GetDefinitions()->Items()) {
        files.push_back({definition->URI(), ContentOf(definition)});
    }
    if (const auto store = Query<ITargetStore>(repository)) {
        for (const String& uri : store->GetContentURIs()->Items()) {
            files.push_back({uri, ContentOf(store->GetContent(uri))});
        }
    }

    // The safe URIs have first call on their names.
    UniqueUris names;
    std::vector<RepositoryFile*> unsafe;
    for (RepositoryFile& file : files) {
        if (!UniqueUris::IsSafe(file.path) || !names.Reserve(file.path)) unsafe.push_back(&file);
    }
    for (RepositoryFile* file : unsafe) file->path = FileFor(file->path, names);

    if (const auto info = repository->DocumentInfo())
        files.push_back({u"DocumentInfo.json", ContentOf(info)});
    return files;
}

}  // namespace host
