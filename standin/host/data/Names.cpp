#include "model/older/data.stored.h"
#include "model/runtime/Behaviour.h"

// A name says where a workspace or dataset is, and opens it.
namespace host {
namespace {

HRESULT OpenWorkspace(IWorkspaceName* name, Ref<IWorkspace>& workspace) {
    if (name && (workspace = name->OpenWorkspace())) return S_OK;
    const auto factory = name ? name->Factory() : nullptr;
    return factory ? factory->OpenFromFile(name->PathName(), 0, workspace.Put()) : E_FAIL;
}

class WorkspaceTypeOfFactory : public model::Stored<IWorkspaceName> {
    HRESULT get_Type(WorkspaceType* out) override {
        const auto factory = Factory();
        return factory ? factory->get_Type(out) : E_FAIL;
    }
};

class NameOpening : public model::Stored<IName> {
    HRESULT Open(IUnknown** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), out));
        IDatasetName* datasetName = As<IDatasetName>();
        Ref<IWorkspace> workspace;
        RETURN_IF_FAILED(OpenWorkspace(
            datasetName ? datasetName->WorkspaceName().Get() : As<IWorkspaceName>(), workspace));
        if (!datasetName) return HandOut(workspace, out);

        const auto dataset = workspace->FindDataset(datasetName->Name());
        return dataset ? HandOut(dataset, out) : E_FAIL;
    }
};

const model::Behaviour<WorkspaceTypeOfFactory> kWorkspaceTypeOfFactory;
const model::Behaviour<NameOpening> kNameOpening;

}  // namespace
}  // namespace host
