#pragma once

struct ICIMRepository;
struct IDefinitionList;
struct IJSONObject;
struct IPropertySet;

namespace mapweave {

// Stores the data and the objects that a JSON document carries beside its definitions, and points the
// definitions to where they went. An entry that cannot be read or stored is passed over.
void ExtractBinaryAndObjectReferences(ICIMRepository* target, IJSONObject* root, IPropertySet* properties,
                                      IDefinitionList* definitions);

}  // namespace mapweave
