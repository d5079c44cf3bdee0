#pragma once

#include "com/Guid.h"
#include "com/Text.h"
#include "com/Unknown.h"

// A document file is the JSON form of the document: as plain text, or in a compound file's stream "Document".
namespace host {

inline constexpr TextView kDocumentStream = u"Document";

// Throws model::JsonError, which names the path and the reason, unless the file holds a document of the
// class.
Ref<IUnknown> ReadDocumentFile(TextView path, const CLSID& classID, TextView stream = kDocumentStream);

// A compound file at the path keeps its other streams; anything else there is replaced by plain text.
HRESULT WriteDocumentFile(TextView path, IUnknown* document);

}  // namespace host
