// The least that a host does to convert a document: embed DOCUMENT LOG_FOLDER
#include <cstdio>

#include "host/Library.h"
#include "model/cim/definitions.h"
#include "model/library/classes.h"
#include "model/library/converters.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: embed DOCUMENT LOG_FOLDER\n", stderr);
        return 2;
    }
    const String path = FromUtf8(argv[1]);
    const String folder = FromUtf8(argv[2]);

    const host::Library library;  // loads libMapweave.so
    const auto converter = Create<IDocumentConverter>(CLSID_Mapweave);
    const auto repository = Create<CIMRepository>();
    repository->Location()->SetHomeFolder(folder);  // the import log goes here

    BString log;
    Ref<IUnknown> result;
    converter->ConvertDocumentSimple(path, repository, u"Harbour", 206, log.Put(), result.Put());
    if (log.View().empty()) std::fputs("warning: the import log cannot be written\n", stderr);  // no folder
    const auto definitions = Query<IDefinitionList>(result);
    if (!definitions) return 1;
    for (const auto& definition : definitions->Items()) std::puts(ToUtf8(definition->URI()).c_str());
}
