// A web map into a map document: webmap_document WEBMAP.json OUT.pld [SERVICES.json]
#include <cstdio>
#include <filesystem>

#include "host/Library.h"
#include "host/services/Catalogue.h"
#include "model/core/basics.h"
#include "model/library/classes.h"
#include "model/library/webmap.h"
#include "model/older/documents.h"
#include "platform/json/JsonValues.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: webmap_document WEBMAP.json OUT.pld [SERVICES.json]\n", stderr);
        return 2;
    }
    const host::Library library;
    const auto webMap = ServiceUtilities::ReadJSONFile(FromUtf8(argv[1]));
    if (!webMap) {
        std::fprintf(stderr, "%s: the file holds no JSON object\n", argv[1]);
        return 1;
    }
    // The stand-in asks no server: while the catalogue lives, it knows the services that it describes.
    const auto services = argc == 4 ? ServiceUtilities::ReadJSONFile(FromUtf8(argv[3])) : nullptr;
    const host::ServiceCatalogue catalogue(services);

    const auto converter = Create<IJSONConverterCarto>(CLSID_JSONConverterCarto);
    Ref<IHostMapDocument> document;
    const HRESULT result = converter->WebMapToMapDocument(webMap, Create<PropertySet>(), document.Put());
    // What was left out, such as a layer that could not be read, each with the name of its layer.
    if (const String messages = converter->GetErrorMessages(u"\n", true); !messages.empty())
        std::fprintf(stderr, "%s\n", ToUtf8(messages).c_str());
    if (FAILED(result) || !document) return 1;

    // The library leaves the document in the temporary folder.
    const std::filesystem::path made = ToUtf8(document->GetPath());
    std::error_code error;
    std::filesystem::copy_file(made, argv[2], std::filesystem::copy_options::overwrite_existing, error);
    std::filesystem::remove(made);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
}
