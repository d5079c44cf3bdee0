#include "com/Persistence.h"
#include "model/older/data.stored.h"
#include "model/older/packages.stored.h"
#include "model/runtime/Behaviour.h"

// A workspace keeps its datasets in one list; their names form a tree, with feature datasets as its branches.
namespace host {
namespace {

// The name leads back to this very workspace for as long as that lives.
Ref<IDatasetName> NameOf(IDataset* dataset, IWorkspace* workspace) {
    const bool branch = dataset->DatasetType() == DatasetType::FeatureDataset;
    const auto name = branch ? Create<FeatureDatasetName>() : Query<IDatasetName>(dataset->FullName());
    const auto place =
        workspace->WorkspaceName() ? CloneOf(workspace->WorkspaceName()) : Create<WorkspaceName>();
    place->SetOpenWorkspace(workspace);
    name->SetName(dataset->Name());
    name->SetWorkspaceName(place);
    return name;
}

void AddMembers(ISubdatasetNames* branch, TextView name, IWorkspace* workspace) {
    for (const auto& dataset : workspace->Datasets()) {
        if (dataset && EqualsNoCase(dataset->FeatureDataset(), name) &&
            ClassIDOf(dataset) != CLSID_FabricMemberClass)
            branch->AddMember(NameOf(dataset, workspace));
    }
}

class RootNames : public model::Stored<IDatasetNameSource> {
    HRESULT GetDatasetNames(DatasetType type, IDatasetNameList** out) override {
        IWorkspace* workspace = As<IWorkspace>();
        const auto names = Create<DatasetNameList>();
        for (const auto& dataset : workspace->Datasets()) {
            if (!dataset || dataset->DatasetType() != type || !dataset->FeatureDataset().empty()) continue;
            const auto name = NameOf(dataset, workspace);
            if (const auto branch = Query<ISubdatasetNames>(name))
                AddMembers(branch, dataset->Name(), workspace);
            names->Add(name);
        }
        return HandOut(names, out);
    }
};

class MemberNames : public model::Stored<ISubdatasetNames> {
    HRESULT GetSubdatasetNames(DatasetType type, IDatasetNameList** out) override {
        const auto names = Create<DatasetNameList>();
        for (const auto& member : Members()) {
            if (member && member->DatasetType() == type) names->Add(member);
        }
        return HandOut(names, out);
    }
};

class ClassNames : public model::Stored<IFeatureDatasetName> {
    HRESULT GetFeatureClassNames(IDatasetNameList** out) override {
        return As<ISubdatasetNames>()->GetSubdatasetNames(DatasetType::FeatureClass, out);
    }
};

class ContainerOfName : public model::Stored<IContainedName> {
    HRESULT GetContainerName(IDatasetName** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IDatasetName>(), out));
        IDatasetName* member = As<IDatasetName>();
        if (member->FeatureDataset().empty()) return S_FALSE;
        const auto container = Create<DatasetName>();
        container->SetName(member->FeatureDataset());
        container->SetDatasetType(DatasetType::FeatureDataset);
        container->SetWorkspaceName(member->WorkspaceName());
        return HandOut(container, out);
    }
};

class NameInContainer : public model::Stored<IFeatureClassName> {
    HRESULT PutContainerName(IDatasetName* container) override {
        if (!container) return E_INVALIDARG;
        As<IDatasetName>()->SetFeatureDataset(container->Name());
        return As<IDatasetName>()->SetWorkspaceName(container->WorkspaceName());
    }
};

class DottedNames : public model::Stored<ISQLNameSyntax> {
    HRESULT QualifyTableName(TextView database, TextView owner, TextView table, BSTR* out) override {
        std::vector parts{String(database), String(owner), String(table)};
        std::erase(parts, String());
        return HandOut(Contains(table, u".") ? String(table) : Join(parts, u"."), out);
    }

    HRESULT QualifyColumnName(TextView table, TextView column, BSTR* out) override {
        return HandOut(Contains(table, u".") ? String(table) + u'.' + String(column) : String(column), out);
    }
};

class SavedSwitch : public model::Stored<IDatasetSwitch> {
    HRESULT put_PackageSwitch(FlagValue on) override {
        RETURN_IF_FAILED(Stored::put_PackageSwitch(on));
        const auto workspace = As<IDataset>()->Workspace();
        return workspace ? workspace->Save() : S_OK;
    }
};

const model::Behaviour<RootNames> kRootNames;
const model::Behaviour<MemberNames> kMemberNames;
const model::Behaviour<ClassNames> kClassNames;
const model::Behaviour<ContainerOfName> kContainerOfName;
const model::Behaviour<NameInContainer> kNameInContainer;
const model::Behaviour<DottedNames> kDottedNames;
const model::Behaviour<SavedSwitch> kSavedSwitch;

}  // namespace
}  // namespace host
