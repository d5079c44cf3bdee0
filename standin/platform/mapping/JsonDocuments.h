#pragma once

#include <functional>

#include "com/Text.h"
#include "com/Unknown.h"

struct ICIMDefinition;
struct IDefinitionList;
struct IJSONObject;
struct IPropertySet;

// Reading the files that hold CIM definitions in their JSON form. `properties` are those of the import:
// "RelativePath" and "NewerVersion".
namespace Mirel {

// A later minor version can be read, and is newer; a later major one cannot.
bool IsDocumentVersionSupported(IJSONObject* root, bool& newer);
bool IsNewerVersion(IPropertySet* properties);

// Null, with the reason left at MappingErrorUtil, for an object that is no definition. The reason's source
// is the definition's name, or else `member`, the member of the document that holds it, as the import log
// names it. A relative path to its data is taken from the document's folder.
Ref<ICIMDefinition> HydrateCIMDefinitionFromJSON(IJSONObject* object, IPropertySet* properties,
                                                 TextView member = {});

// Those of "layerDefinitions", "tableDefinitions" and "linkCharts" that can be read. Null without the member.
// Each member that cannot be read is handed to `unread`, when given, in its place.
using UnreadDefinition = std::function<void(IJSONObject* json)>;
Ref<IDefinitionList> ExtractCIMLayerDefinitionArray(IJSONObject* root, IPropertySet* properties,
                                                    const UnreadDefinition& unread = {});
Ref<IDefinitionList> ExtractCIMStandaloneTablesDefinitionArray(IJSONObject* root, IPropertySet* properties,
                                                               const UnreadDefinition& unread = {});
Ref<IDefinitionList> ExtractCIMLinkChartsArray(IJSONObject* root, IPropertySet* properties,
                                               const UnreadDefinition& unread = {});

// From the XML text in the member "metadata"; null when there is none.
Ref<IPropertySet> ReadMetadataFromFile(TextView path);

}  // namespace Mirel

namespace RepositoryUtil {

String GetArchiveFolderFromRepositoryPath(TextView uri);

}  // namespace RepositoryUtil
