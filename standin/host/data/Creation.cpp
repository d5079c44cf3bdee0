/*
 * Adds creation to workspace factories and to workspaces. A factory makes a folder on disk or an
 * entry in its own map, and hands out a name rather than the workspace; a workspace then makes
 * feature classes and adopts them. AnnotationLayerCreation builds on this: it takes the fields
 * from a class description, has the workspace create the feature class, and wraps that in a layer.
 */
#include <map>

#include "com/Persistence.h"
#include "host/data/Workspaces.h"
#include "model/core/basics.h"
#include "model/older/editing.stored.h"
#include "model/older/elements.h"
#include "model/older/layers.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/DataForms.h"

// New workspaces, and new feature classes in them.
namespace host {
namespace {

class FolderCreation : public model::Stored<IWorkspaceCreation> {
    HRESULT CreateWorkspace(TextView folder, TextView name, IName** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IName>(), out));
        // Without a folder, the name itself serves as the path.
        const String path = folder.empty() ? String(name) : JoinPath(folder, name);
        // A file or folder that is already there is refused, never reused.
        if (name.empty() || FileExists(path) || FolderExists(path)) return E_INVALIDARG;
        if (!CreateFolder(path)) return STG_E_WRITEFAULT;
        return HandOut(Query<IName>(NewWorkspaceName(As<IWorkspaceFactory>(), path)), out);
    }
};

class MemoryWorkspaces : public WorkspaceOpening {
public:
    // Ignores case, so "Scratch" and "scratch" are one workspace. The references keep each
    // workspace alive as long as its entry, and no entry is taken out here.
    std::map<String, Ref<IWorkspace>, LessNoCase> workspaces;

private:
    HRESULT OpenFromFile(TextView name, int32_t, IWorkspace** out) override {
        const auto found = workspaces.find(name);
        RETURN_IF_FAILED(HandOut(found == workspaces.end() ? nullptr : found->second, out));
        // The output is already null for an unknown name, so it also decides the result.
        return *out ? S_OK : STG_E_FILENOTFOUND;
    }
};

class MemoryCreation : public model::Stored<IWorkspaceCreation> {
    HRESULT CreateWorkspace(TextView, TextView name, IName** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IName>(), out));
        // The cast holds only because MemoryWorkspaces is bound to the same class as this
        // behaviour, at the end of the file. Binding this one to another factory class would break
        // it.
        const auto factory = static_cast<MemoryWorkspaces*>(As<IWorkspaceFactory>());
        const auto workspace = Create<Workspace>();
        // With this factory in its name, the workspace would keep itself alive.
        workspace->SetWorkspaceName(NewWorkspaceName(Create<InMemoryWorkspaceFactory>(), name));
        // An existing entry is not replaced: when the name is taken, the new workspace is dropped
        // and the old one stays.
        if (!factory->workspaces.emplace(name, workspace).second) return E_INVALIDARG;
        // Unlike the name stored in the workspace, this one holds the factory whose map has the
        // entry, so it leads back to the workspace.
        return HandOut(Query<IName>(NewWorkspaceName(factory, name)), out);
    }
};

class DatasetNames : public model::Stored<IWorkspaceNameQuery> {
    HRESULT NameExists(DatasetType type, TextView name, VARIANT_BOOL* out) override {
        const auto dataset = As<IWorkspace>()->FindDataset(name);
        // A dataset of that name but of another type counts as not existing.
        return HandOut(dataset && dataset->DatasetType() == type, out);
    }
};

class FeatureClassCreation : public model::Stored<IFeatureClassCreation> {
    HRESULT CreateFeatureClass(TextView name, IFields* fields, int32_t featureType, TextView shapeFieldName,
                               IFeatureClass** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IFeatureClass>(), out));
        IWorkspace* workspace = As<IWorkspace>();
        // The search takes no type, so a name is refused even when a dataset of another kind has
        // it.
        if (name.empty() || !fields || workspace->FindDataset(name)) return E_INVALIDARG;

        const auto features = LivesInMemory() ? Create<TransientFeatureClass>() : Create<FeatureClass>();
        // Cloned, so that later changes to the caller's fields do not reach the class.
        features->SetFields(CloneOf(fields));
        features->SetFeatureType(featureType);
        features->SetShapeFieldName(shapeFieldName);
        // Sought in the class just filled, so the fields and the shape field's name have to be set
        // before.
        const auto geometry = GeometryDefinitionOf(features);
        if (!geometry || geometry->GeometryType() == olvanGeometryType::None) return E_INVALIDARG;
        features->SetShapeType(geometry->GeometryType());

        const auto dataset = Query<IDataset>(features);
        dataset->SetName(name);
        // Adoption comes last, when name, fields and shape type are set; a refusal above leaves
        // the workspace unchanged.
        RETURN_IF_FAILED(workspace->Adopt(dataset));
        return HandOut(features, out);
    }

    bool LivesInMemory() {
        const auto name = As<IWorkspace>()->WorkspaceName();
        const auto factory = name ? name->Factory() : nullptr;
        // A workspace without a name, or whose name has no factory, counts as being in memory.
        return !factory || factory->Kind() == WorkspaceKind::InMemory;
    }
};

class RequiredFields : public model::Stored<IClassDescription> {
    HRESULT get_RequiredFields(IFields** out) override {
        const auto fields = Create<Fields>();
        fields->Add(GdbCoreUtil::CreateField(u"OBJECTID", FieldType::ObjectID));
        const auto shape =
            GdbCoreUtil::CreateField(As<IFeatureClassDescription>()->ShapeFieldName(), FieldType::Geometry);
        fields->Add(shape);
        // Several descriptions share this behaviour, so the object's own class ID tells whether it
        // describes annotation, which gets a polygon shape and a text field on top.
        if (ClassIDOf(Self()) == CLSID_AnnotationClassDescription) {
            Query<IShapeField>(shape)->GeometryDefinition()->SetGeometryType(olvanGeometryType::Polygon);
            fields->Add(GdbCoreUtil::CreateField(u"TextString", FieldType::Text));
        }
        return HandOut(fields, out);
    }
};

class AnnotationLayerCreation : public model::Stored<IAnnotationLayerFactory> {
    HRESULT CreateAnnotationLayer(IWorkspace* workspace, TextView name, IGeometryDefinition* geometry,
                                  IUnknown* labelClasses, IReferenceScale* scale, IUnknown* symbols,
                                  IUnknown* placement, IFeatureLayer** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IFeatureLayer>(), out));
        const auto creation = Query<IFeatureClassCreation>(workspace);
        if (!creation || !geometry) return E_INVALIDARG;

        const auto description = Create<AnnotationClassDescription>();
        const auto fields = description->RequiredFields();
        for (const auto& field : fields->Items()) {
            // Replaces the polygon definition that the description set with the caller's.
            // RequiredFields makes new fields on each call, so no other class sees the change.
            if (const auto shape = Query<IShapeField>(field)) shape->SetGeometryDefinition(geometry);
        }
        Ref<IFeatureClass> features;
        // On failure no layer is made and the output stays null.
        RETURN_IF_FAILED(creation->CreateFeatureClass(
            name, fields, static_cast<int32_t>(FeatureKind::Annotation),
            Query<IFeatureClassDescription>(description)->ShapeFieldName(), features.Put()));

        const auto extension = Create<PropertySet>();
        extension->SetProperty(u"ReferenceScale", Variant(scale));
        extension->SetProperty(u"SymbolCollection", Variant(symbols));
        extension->SetProperty(u"AnnoProperties", Variant(labelClasses));
        extension->SetProperty(u"OverposterProperties", Variant(placement));
        // The workspace has adopted the class by now, so the properties are set on the adopted
        // object itself.
        Query<IEditableFeatureClass>(features)->SetExtensionProperties(extension);

        const auto layer = Create<AnnotationLayer, IFeatureLayer>();
        layer->SetName(name);
        // The layer is tied to the class and handed to the caller; it is not added to a map here.
        layer->SetFeatureClass(features);
        return HandOut(layer, out);
    }
};

const model::Behaviour<FolderCreation, FileWorkspaceFactory> kFolderCreation;
// This class gets two behaviours: one owns the map and opens from it, the next fills it.
const model::Behaviour<MemoryWorkspaces, InMemoryWorkspaceFactory> kMemoryWorkspaces;
const model::Behaviour<MemoryCreation, InMemoryWorkspaceFactory> kMemoryCreation;
const model::Behaviour<DatasetNames> kDatasetNames;
const model::Behaviour<FeatureClassCreation> kFeatureClassCreation;
const model::Behaviour<RequiredFields> kRequiredFields;
const model::Behaviour<AnnotationLayerCreation> kAnnotationLayerCreation;

}  // namespace
}  // namespace host
