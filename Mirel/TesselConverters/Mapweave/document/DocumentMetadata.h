#pragma once

#include "com/Text.h"
#include "com/Unknown.h"

struct ICIMDefinition;
struct ICIMDocumentInfo;
struct ICIMRepository;
struct IPropertySet;

// What a document says about itself. A step for which anything is missing is skipped without a word.
namespace mapweave {

class SourceDocument;

// What the target was given; null without a target.
Ref<ICIMDocumentInfo> PutDocumentInfo(const SourceDocument& document, ICIMRepository* target);

// From the file that is named like the document with ".xml" added; else from `document`, which is a host map
// document or a CIM document information.
Ref<IPropertySet> LoadDocumentMetadata(IUnknown* document, TextView path);

// Each stores a copy of the document's metadata, adjusted to the definition.
void StoreMapMetadata(IPropertySet* documentMetadata, ICIMDefinition* map, IUnknown* target);
void StoreLayoutMetadata(IPropertySet* documentMetadata, ICIMDefinition* layout, IUnknown* target);

}  // namespace mapweave
