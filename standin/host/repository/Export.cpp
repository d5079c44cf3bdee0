/*
 * Turns a repository into files, handing each to a callback. Definitions and other content are
 * gathered first, then paths are settled, and only then is content converted and written, one file
 * at a time. The overload that returns a vector collects what the callback receives.
 */
#include "host/repository/Export.h"

#include "host/repository/Uris.h"
#include "model/cim/definitions.h"
#include "model/core/basics.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Paths.h"

namespace host {
namespace {

Bytes ContentOf(const Variant& content) {
    // Text is written as it is, in UTF-8; anything else is taken as an object and written as JSON.
    const auto text = content.AsText();
    return CopyBytes(AsBytes(text ? ToUtf8(*text) : model::WriteJson(content.AsObject()) + '\n'));
}

String FileFor(TextView uri, UniqueUris& names) {
    const String extension = ExtensionOf(uri);
    // The extension comes with its dot, so a lone dot counts as none and gives json.
    return names.Make(FolderOf(uri), StemOf(uri), extension.size() > 1 ? extension.substr(1) : u"json");
}

struct Source {
    String path;
    Variant content;
};

}  // namespace

void ExportRepository(ICIMRepository* repository, const std::function<void(const RepositoryFile&)>& write) {
    std::vector<Source> sources;
    for (const auto& definition : repository->GetDefinitions()->Items()) {
        sources.push_back({definition->URI(), Variant(definition)});
    }
    if (const auto store = Query<ITargetStore>(repository)) {
        for (const String& uri : store->GetContentURIs()->Items()) {
            sources.push_back({uri, store->GetContent(uri)});
        }
    }

    // The safe URIs have first call on their names.
    UniqueUris names;
    // These point into sources, which therefore must not grow until the paths are replaced; the
    // document information is added after that.
    std::vector<Source*> unsafe;
    for (Source& source : sources) {
        if (!UniqueUris::IsSafe(source.path) || !names.Reserve(source.path)) unsafe.push_back(&source);
    }
    for (Source* source : unsafe) source->path = FileFor(source->path, names);

    if (const auto info = repository->DocumentInfo())
        sources.push_back({u"DocumentInfo.json", Variant(info)});
    // The path is moved out, so sources is spent after this loop.
    for (Source& source : sources) write({std::move(source.path), ContentOf(source.content)});
}

std::vector<RepositoryFile> ExportRepository(ICIMRepository* repository) {
    std::vector<RepositoryFile> files;
    ExportRepository(repository, [&](const RepositoryFile& file) { files.push_back(file); });
    return files;
}

}  // namespace host
