/*
 * Loads the layer files of an unpacked package, points their layers at data imported into a
 * workspace, and collects them for the caller. ImportPackage reads the connection list, has
 * PackageWorkspace import the schema, and then follows the group form or the flat form. The schema
 * has to come before the layers, because looking up their data relies on the renames noted during
 * that import. Loading a single layer file and converting a single object are separate entries
 * that need no package.
 */
#include "document/PackageConverter.h"

#include "document/PackageWorkspace.h"
#include "document/StorageDocuments.h"
#include "framework/ObjectConverter.h"
#include "framework/Setters.h"
#include "model/cim/definitions.h"
#include "model/library/converters.h"
#include "model/older/data.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/packages.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/net/Http.h"
#include "platform/runtime/Paths.h"
#include "platform/xml/Dom.h"

namespace mapweave {
namespace {

// Serves both as the version in which layer files are saved and as the conversion code of
// ConvertObject, so a change here affects both.
constexpr int32_t kPackageDocumentVersion = 206;

String GetChildText(const xml::Node& node, TextView name) {
    return node.SelectSingleNode(name).Text();
}

Ref<ILayer> LoadLayerFrom(TextView path) {
    Ref<ILayer> layer;
    return SUCCEEDED(CZNTDocument(path).LoadLayer(layer)) ? layer : nullptr;
}

HRESULT PutDataSource(ILayer* layer, IName* name) {
    const auto data = Query<IDataLayer>(layer);
    return data ? data->SetDataSourceName(name) : E_NOINTERFACE;
}

// The layer files of one package, and the workspace that has received its schema.
class PackageLayers {
public:
    PackageLayers(TextView folder, const PackageWorkspace& workspace, IEnumLayer* result)
        : m_folder(folder), m_workspace(workspace), m_result(result) {}

    // Each file may hold a group. One that cannot be loaded is left out; the import fails only when every
    // file is. A layer whose file cannot be saved back is handed out all the same, pointed at the imported
    // data.
    HRESULT ImportGroupLayerForm(const xml::Document& list) const {
        const auto files = list.SelectNodes(u"//Connection/LayerFile");
        size_t imported = 0;
        for (const xml::Node& file : files) {
            const String path =
                PathInPackage(JoinPath(m_folder, u"GSLayers"), GetChildText(file, u"FileName"));
            const auto layer = LoadLayerFrom(path);
            if (!layer) continue;
            // A layer that matches no description keeps the data source it was loaded with, and is
            // still saved and added.
            MatchGroupMember(layer, file);
            CZNTDocument(path).SaveLayerFile(layer, kPackageDocumentVersion);
            m_result->Add(layer);
            ++imported;
        }
        // A list without files is a success: 0 of 0 gives S_OK, 1 of 3 gives S_OK, and 0 of 3
        // gives E_FAIL.
        return imported > 0 || files.empty() ? S_OK : E_FAIL;
    }

    // A layer that cannot be connected is left out.
    void ImportFlatForm(const xml::Document& list) const {
        for (const xml::Node& description : list.SelectNodes(u"//Connection/Layers/Layer")) {
            const auto name = PrepareDataOf(description);
            if (!name) continue;
            const String path = PathInPackage(m_folder, GetChildText(description, u"LayerFile"));
            if (const auto layer = ResourceLayerFile(path, name)) m_result->Add(layer);
        }
    }

private:
    // Empty for a name that leads out of the package: the file is going to be overwritten.
    String PathInPackage(TextView folder, TextView name) const {
        // The join may start from a subfolder, but the test is against the package folder: a file
        // of the group form need not lie under GSLayers, as long as it stays inside the package.
        const String path = JoinPath(folder, name);
        return !IsAbsolutePath(name) && IsInsideFolder(path, m_folder) ? path : String();
    }

    Ref<IName> PrepareDataOf(const xml::Node& description) const {
        const auto name = m_workspace.FindName(GetChildText(description, u"Dataset"),
                                               GetChildText(description, u"FeatureClass"));
        // Opened for the sake of the switch alone. A dataset that lacks the switch still yields
        // its name.
        const auto dataset = name ? Query<IDatasetSwitch>(name->Open()) : nullptr;
        if (dataset && !dataset->PackageSwitch()) dataset->SetPackageSwitch(true);
        return name;
    }

    // By the first of the parent's layer descriptions that has the layer's name.
    void MatchGroupMember(ILayer* layer, const xml::Node& parent) const {
        for (const xml::Node& description : parent.SelectSingleNode(u"Layers").SelectNodes(u"Layer")) {
            if (EqualsNoCase(GetChildText(description, u"Name"), layer->Name()))
                return Connect(layer, description);
        }
    }

    void Connect(ILayer* layer, const xml::Node& description) const {
        // Connect and MatchGroupMember call each other once per group level, so the nesting is
        // counted here. Past the limit a layer is left as it was loaded.
        const Nesting level(ConversionDepth(), limits::kConversionDepth);
        if (level.TooDeep()) return;
        // Both interfaces are needed to descend. A composite layer that is not a group is
        // connected as one layer, by the branch below.
        if (const auto group = Query<ICompositeLayer>(layer); group && Answers<IGroupLayer>(layer)) {
            for (const auto& member : group->Layers()) {
                if (member) MatchGroupMember(member, description);
            }
        } else if (const auto name = PrepareDataOf(description)) {
            PutDataSource(layer, name);
        }
    }

    // As in the group form, a file that cannot be saved back does not keep its layer from the caller.
    static Ref<ILayer> ResourceLayerFile(TextView path, IName* name) {
        const auto layer = LoadLayerFrom(path);
        // Tested before the save, so a layer that refuses the data source leaves its file as it
        // was. In the group form such a refusal is ignored, and the layer is still handed out.
        if (!layer || FAILED(PutDataSource(layer, name))) return nullptr;
        CZNTDocument(path).SaveLayerFile(layer, kPackageDocumentVersion);
        return layer;
    }

    const String m_folder;
    const PackageWorkspace& m_workspace;
    IEnumLayer* const m_result;
};

HRESULT ImportPackage(TextView folder, IUnknown* target, IUnknown* importArgument, IEnumLayer* result) {
    xml::Document list = QoCreateDOMDocument();
    // Read before the workspace is touched: a package without a readable list fails with nothing
    // imported.
    if (!list.LoadFile(JoinPath(folder, u"Connection.lut"))) return E_FAIL;
    PackageWorkspace workspace(target);
    RETURN_IF_FAILED(workspace.ImportSchema(JoinPath(folder, u"DBSchema.xml"), importArgument));
    const xml::Node connection = list.SelectSingleNode(u"//Connection");
    if (!connection) return E_FAIL;

    const PackageLayers layers(folder, workspace, result);
    // Any text other than true, in whatever letter case, leads to the flat form, which succeeds
    // even when no layer could be connected.
    if (EqualsNoCase(GetChildText(connection, u"SupportGroupLayers"), u"true"))
        return layers.ImportGroupLayerForm(list);
    layers.ImportFlatForm(list);
    return S_OK;
}

}  // namespace

HRESULT PackageConverter::ConvertPackage(TextView path, IUnknown* workspace, IUnknown* importArgument,
                                         IEnumLayer** layers) {
    RETURN_IF_FAILED(HandOut(Ref<IEnumLayer>(), layers));
    return Guarded([&] {
        const auto result = Create<LayerSequence>();
        if (!result) return E_FAIL;
        RETURN_IF_FAILED(ImportPackage(FolderOf(path), workspace, importArgument, result));
        // An import that gave no layers still succeeds, and the caller then gets the null that was
        // put out at the start.
        return result->Count() > 0 ? HandOut(result, layers) : S_OK;
    });
}

HRESULT PackageConverter::LoadLayerFile(TextView path, ILayer** layer) {
    RETURN_IF_FAILED(HandOut(Ref<ILayer>(), layer));
    return Guarded([&] { return HandOutOr(E_FAIL, LoadLayerFrom(path), layer); });
}

HRESULT PackageConverter::ConvertObject(IUnknown* source, ICIMDefinition** definition) {
    // Both budgets are declared outside the guarded part, so they last for the whole conversion
    // and end with the call.
    const imaging::PictureBudgetForCall pictures;
    const net::DownloadBudgetForCall downloads;
    if (!source) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(Ref<ICIMDefinition>(), definition));
    return Guarded([&] {
        const auto repository = Create<CIMRepository>();
        const auto converter = Create<IDocumentConverter>(CLSID_Mapweave);
        if (!repository || !converter) return E_FAIL;
        Ref<IUnknown> result;
        RETURN_IF_FAILED(
            converter->ConvertObject(source, repository, u"", kPackageDocumentVersion, result.Put()));
        return HandOutOr(E_FAIL, Query<ICIMDefinition>(result), definition);
    });
}

}  // namespace mapweave
