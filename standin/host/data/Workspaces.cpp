/*
 * Opens folders as workspaces, finds and adds datasets in them by name, and writes the whole
 * content back to the folder as JSON. Opening creates the workspace, loads its content file if it
 * has one, and then ties each dataset to the workspace and to a name with the current path. Adding
 * a dataset sets the same ties and saves at once. The free functions build workspace names and
 * in-memory feature classes, and look up the geometry definition of a class through its shape
 * field.
 */
#include "host/data/Workspaces.h"

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/core/basics.h"
#include "model/older/editing.h"
#include "model/older/web_content.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/JsonForm.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

// A workspace holds its datasets in memory. One that lives in a folder also keeps its JSON form there.
namespace host {
namespace {

constexpr TextView kContentFile = u"workspace.json";

// Both opening and saving ask this, so a workspace without a folder is neither read from a path
// nor written to one. A null factory counts as having no folder.
bool LivesInFolder(IWorkspaceFactory* factory) {
    return factory && factory->Kind() != WorkspaceKind::InMemory &&
           factory->Type() != WorkspaceType::RemoteDatabase;
}

HRESULT LoadContent(IWorkspace* workspace, TextView folder) {
    const String file = WorkspaceContentFile(folder);
    // A folder without a content file is no error: it opens as a workspace with no datasets
    // loaded.
    if (!FileExists(file)) return S_OK;
    Bytes content;
    RETURN_IF_FAILED(ReadFile(file, content));
    return model::AssignJson(workspace, std::string(content.begin(), content.end()));
}

class WorkspaceContent : public model::Stored<IWorkspace> {
    HRESULT FindDataset(TextView name, IDataset** out) override {
        const int32_t index = IndexOf(name);
        RETURN_IF_FAILED(HandOut(Dataset(index), out));
        // S_FALSE is a success code, so a caller that tests for failure alone does not notice that
        // the name was not found.
        return index < 0 ? S_FALSE : S_OK;
    }

    HRESULT Adopt(IDataset* dataset) override {
        if (!dataset) return E_INVALIDARG;
        dataset->SetWorkspaceName(WorkspaceName());
        dataset->SetWorkspace(this);
        const int32_t index = IndexOf(dataset->Name());
        // A dataset whose name differs from an earlier one at most in case takes that one's place
        // at the same index, so adopting a name twice does not lead to two entries.
        RETURN_IF_FAILED(index < 0 ? AddDataset(dataset) : SetDataset(index, dataset));
        // Save answers S_FALSE for a workspace that keeps no file. That passes here, and the
        // adoption still ends in S_OK; a failed write is returned, though the dataset is by then
        // in the workspace.
        RETURN_IF_FAILED(Save());
        return S_OK;
    }

    HRESULT Save() override {
        const auto name = WorkspaceName();
        if (!name || !LivesInFolder(name->Factory())) return S_FALSE;
        return Guarded([&] {
            // The file is written whole from the current state of the workspace, not amended, so
            // what is to be kept must be in the workspace by now.
            const std::string text = model::WriteJson(Self());
            return ReplaceFile(WorkspaceContentFile(name->PathName()), Bytes(text.begin(), text.end()));
        });
    }

    // Compares without regard to case, skips empty entries and gives -1 when nothing matches.
    int32_t IndexOf(TextView name) {
        for (int32_t i = 0; i < DatasetCount(); ++i) {
            if (const auto dataset = Dataset(i); dataset && EqualsNoCase(dataset->Name(), name)) return i;
        }
        return -1;
    }
};

class TableOpening : public model::Stored<IFeatureClassWorkspace> {
    HRESULT OpenTable(TextView name, ITable** out) override { return Open(name, out); }
    HRESULT OpenFeatureClass(TextView name, IFeatureClass** out) override { return Open(name, out); }

    template <class I>
    HRESULT Open(TextView name, I** out) {
        // A name that is not found and a dataset that lacks the wanted interface both leave null
        // here, and both end in E_FAIL.
        RETURN_IF_FAILED(HandOut(Query<I>(As<IWorkspace>()->FindDataset(name)), out));
        return *out ? S_OK : E_FAIL;
    }
};

const model::Behaviour<WorkspaceOpening> kWorkspaceOpening;
const model::Behaviour<WorkspaceContent> kWorkspaceContent;
const model::Behaviour<TableOpening> kTableOpening;

}  // namespace

String WorkspaceContentFile(TextView folder) {
    return JoinPath(folder, kContentFile);
}

Ref<IWorkspaceName> NewWorkspaceName(IWorkspaceFactory* factory, TextView path) {
    const auto name = Create<WorkspaceName>();
    name->SetPathName(path);
    name->SetFactory(factory);
    return name;
}

Ref<IGeometryDefinition> GeometryDefinitionOf(IFeatureClass* features) {
    const auto fields = features ? features->Fields() : nullptr;
    if (!fields) return nullptr;
    // The shape field is looked up by the name the class gives for it; a field that is no
    // IShapeField ends in null.
    const auto shape = Query<IShapeField>(fields->Item(features->FindField(features->ShapeFieldName())));
    return shape ? shape->GeometryDefinition() : nullptr;
}

Ref<ISpatialReference> SpatialReferenceOf(IFeatureClass* features) {
    const auto geometry = GeometryDefinitionOf(features);
    return geometry ? geometry->SpatialReference() : nullptr;
}

Ref<IFeatureClass> NewTransientFeatureClass(TextView name, olvanGeometryType type,
                                            ISpatialReference* reference, IFields* fields) {
    const auto features = Create<TransientFeatureClass>();
    features->SetShapeType(type);
    // The required fields go in first, since they bring the shape field whose geometry definition
    // is filled in below. The given fields are added after them.
    features->SetFields(Create<FeatureClassDescription>()->RequiredFields());
    for (const auto& field : fields->Items()) Query<IEditableFeatureClass>(features)->AddField(field);
    GeometryDefinitionOf(features)->SetGeometryType(type);
    GeometryDefinitionOf(features)->SetSpatialReference(reference);

    const auto dataset = Query<IDataset>(features);
    // The name is validated first, so the dataset may be called something else than what was
    // passed: "my data" becomes "my_data".
    dataset->SetName(Create<FieldValidator>()->ValidateTableName(name));
    dataset->SetWorkspaceName(NewWorkspaceName(Create<InMemoryWorkspaceFactory>(), {}));
    return features;
}

HRESULT WorkspaceOpening::get_FactoryID(IUID** out) {
    const auto id = Create<UID>();
    // The ID is taken from the object itself rather than from a constant, so factories that share
    // this behaviour each report their own class.
    Query<IClassIdentity>(id)->SetGuid(ClassIDOf(Self()));
    return HandOut(id, out);
}

HRESULT WorkspaceOpening::OpenFromFile(TextView path, int32_t, IWorkspace** out) {
    RETURN_IF_FAILED(HandOut(Ref<IWorkspace>(), out));
    // A factory whose workspaces have no folder gives the same error as a folder that does not
    // exist.
    if (!LivesInFolder(this) || !FolderExists(path)) return STG_E_FILENOTFOUND;

    const bool holdsText = Kind() == WorkspaceKind::Text;
    const auto workspace = holdsText ? Create<TextWorkspace>() : Create<Workspace>();
    // A workspace of text loads nothing here, as its tables are read from their files when they
    // are first looked for.
    if (!holdsText) RETURN_IF_FAILED(LoadContent(workspace, path));

    // The folder may have been moved since it was saved.
    const auto name = NewWorkspaceName(this, path);
    workspace->SetWorkspaceName(name);
    // A table of text is read from its file, so its name opens it from the workspace that read it, while that
    // lives.
    if (holdsText) name->SetOpenWorkspace(workspace);
    // Datasets that came from the content file still need their ties to this workspace and its new
    // name. This has to follow the loading, and empty entries are passed over.
    for (const auto& dataset : workspace->Datasets()) {
        if (!dataset) continue;
        dataset->SetWorkspaceName(name);
        dataset->SetWorkspace(workspace);
    }
    return HandOut(workspace, out);
}

}  // namespace host
