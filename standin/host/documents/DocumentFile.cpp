/*
 * Reads and writes documents as JSON, either in a plain file or in one stream of a compound file.
 * Reading tells the two apart by the content, parses the text and checks the class of the result;
 * it reports trouble by throwing an error that names the path. Writing returns an HRESULT and
 * keeps the kind of file that it finds at the path.
 */
#include "host/documents/DocumentFile.h"

#include "com/Persistence.h"
#include "model/runtime/Description.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Files.h"
#include "platform/storage/Storage.h"

namespace host {
namespace {

[[noreturn]] void Refuse(TextView path, const std::string& reason) {
    throw model::JsonError(ToUtf8(path) + ": " + reason);
}

HRESULT ReadStream(IStorage* storage, TextView name, Bytes& content) {
    Ref<IStream> stream;
    RETURN_IF_FAILED(storage->OpenStream(name, stream.Put()));
    return ReadWholeStream(stream, content);
}

HRESULT WriteStream(IStorage* storage, TextView name, ByteView content) {
    Ref<IStream> stream;
    RETURN_IF_FAILED(storage->CreateStream(name, stream.Put()));
    return WriteBytes(stream, content);
}

Bytes ReadDocumentText(TextView path, TextView stream) {
    Bytes content;
    if (FAILED(ReadFile(path, content))) Refuse(path, "the file cannot be read");
    // Content that is not a compound file is taken as the JSON text itself, and the stream name
    // then plays no part.
    if (!IsCompoundFile(content)) return content;

    Ref<IStorage> storage;
    const HRESULT opened = StgOpenStorage(path, storage.Put());
    // This has to be tested before the general failure below, which would otherwise report a
    // directory that is too large as damage.
    if (opened == E_BOUNDS) {
        Refuse(path, "the file's directory has room for more than " + std::to_string(kStorageEntries) +
                         " streams and storages, more than a document may hold");
    }
    if (FAILED(opened)) Refuse(path, "the file is damaged or cut short");
    if (FAILED(ReadStream(storage, stream, content))) Refuse(path, "the file holds no document");
    return content;
}

HRESULT RewriteCompoundFile(TextView path, IStorage* earlier, ByteView text) {
    Ref<IStorage> storage;
    RETURN_IF_FAILED(StgCreateDocfile(path, storage.Put()));
    for (const String& name : earlier->StreamNames()) {
        Bytes content;
        RETURN_IF_FAILED(ReadStream(earlier, name, content));
        RETURN_IF_FAILED(WriteStream(storage, name, content));
    }
    // The copied streams include the earlier document, so the new text has to be written after
    // them to be the one that stays. The commit follows when each stream has been written; a
    // failure on the way returns without it.
    RETURN_IF_FAILED(WriteStream(storage, kDocumentStream, text));
    return storage->Commit();
}

}  // namespace

Ref<IUnknown> ReadDocumentFile(TextView path, const CLSID& classID, TextView stream) {
    const auto document = model::ReadJson(ReadDocumentText(path, stream), ToUtf8(path));
    // Valid JSON of another class is refused here, so the caller may rely on the class it asked
    // for.
    if (ClassIDOf(document) != classID)
        Refuse(path, std::string("the file holds no ") + model::FindClass(classID)->Name());
    return document;
}

HRESULT WriteDocumentFile(TextView path, IUnknown* document) {
    return Guarded([&] {
        // The text is made before the file is touched, so a document that cannot be turned into
        // JSON leaves the file as it was.
        const std::string text = model::WriteJson(document);
        Ref<IStorage> earlier;
        // The result is not looked at, because a missing file or plain text is no error here: the
        // storage then stays null and the file is replaced by plain text.
        StgOpenStorage(path, earlier.Put());
        return earlier ? RewriteCompoundFile(path, earlier, AsBytes(text)) : ReplaceFile(path, AsBytes(text));
    });
}

}  // namespace host
