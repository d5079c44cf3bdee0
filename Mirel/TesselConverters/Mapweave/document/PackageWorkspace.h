#pragma once

#include <map>

#include "com/Text.h"
#include "com/Unknown.h"

struct IDatasetName;
struct IName;
struct INameMapping;
struct INameMappingList;
enum class DatasetType : int32_t;

namespace mapweave {

// The workspace that receives a package's data, in which datasets are found by the names they had in the
// package.
class PackageWorkspace {
public:
    explicit PackageWorkspace(IUnknown* workspace) : m_workspace(workspace) {}

    // A dataset whose name is taken is imported under another one.
    HRESULT ImportSchema(TextView path, IUnknown* importArgument);

    // `dataset` is the feature dataset that holds the class; empty at the root. Null when there is none.
    Ref<IName> FindName(const String& dataset, const String& featureClass) const;

private:
    using RenameMap = std::map<String, String>;

    void BuildRenameMaps(INameMappingList* mappings);
    void AcceptProposedName(INameMapping* mapping);

    Ref<IDatasetName> FindFeatureClassName(TextView dataset, TextView featureClass) const;
    Ref<IDatasetName> FindFabricTableName(TextView dataset, TextView featureClass) const;
    Ref<IDatasetName> MatchFabricTable(IDatasetName* fabric, TextView featureClass) const;
    Ref<IDatasetName> FindAtRoot(DatasetType type, TextView name) const;
    String Qualified(TextView name) const;

    const Ref<IUnknown> m_workspace;
    RenameMap m_datasetRenames;
    RenameMap m_classRenames;
};

}  // namespace mapweave
