/*
 * Reads scenes and layers from compound files and writes layer files. Both loaders open the
 * storage through OpenStorage, which also moves to the document's folder, and then read their
 * stream from it. Saving fills a new storage with the layer and, for some layers, two preview
 * pictures, and commits only when each step has answered S_OK.
 */
#include "document/StorageDocuments.h"

#include "com/Persistence.h"
#include "framework/Resources.h"
#include "model/older/cameras.h"
#include "model/older/display.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "model/older/packages.h"
#include "model/older/scenes.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Pictures.h"
#include "platform/mapping/SceneLoader.h"
#include "platform/storage/Storage.h"

namespace mapweave {
namespace {

constexpr TextView kLayerStream = u"Layer";

struct Preview {
    TextView stream;
    int32_t resource;
};

constexpr Preview kPreviews[] = {{u"LayerSmallImage", 101}, {u"LayerLargeImage", 102}};

HRESULT OpenStorage(TextView path, CSwitchDir& guard, Ref<IStorage>& storage) {
    RETURN_IF_FAILED(StgOpenStorage(path, storage.Put()));
    // The folder changes only after the file is open, so a relative path is still resolved against
    // the earlier folder and a failed open moves nothing.
    guard.SwitchTo(path);
    return S_OK;
}

Ref<IScene> CreateSceneWithViewer() {
    const auto scene = Create<Scene>();
    const auto view = Query<IDisplayView>(scene);
    const auto display = Create<SceneDisplay>();
    if (!view || !display) return nullptr;
    // The viewer is put into the display before the view gets the display. Without a view or
    // display there is no scene.
    display->SetActiveViewer(Create<Viewer>());
    view->SetScreenDisplay(Query<IScreenDisplay>(display));
    return scene;
}

std::optional<imaging::Image> LoadImageResource(int32_t id) {
    return imaging::Decode(FindPictureResource(u"PNG", id));
}

// Both or none.
HRESULT WritePreviews(IStorage* storage) {
    // All pictures are made before the first stream is created, so a missing resource leaves the
    // storage without previews. That counts as success.
    std::vector<std::pair<TextView, Ref<IPicture>>> pictures;
    for (const auto& [stream, resource] : kPreviews) {
        const auto bitmap = LoadImageResource(resource);
        if (!bitmap) return S_OK;
        RETURN_IF_FAILED(OleCreatePictureIndirect(*bitmap, pictures.emplace_back(stream, nullptr).second));
    }
    for (const auto& [name, picture] : pictures) {
        Ref<IStream> stream;
        if (SUCCEEDED(storage->CreateStream(name, stream.Put())) && picture->SaveAsFile(stream) != S_OK)
            return E_FAIL;
    }
    return S_OK;
}

HRESULT WriteLayer(IStorage* storage, ILayer* layer, int32_t documentVersion) {
    // The switch is cleared before the layer is written, and it stays cleared if the write then
    // fails.
    if (const auto state = Query<ILayerFileSwitch>(layer); state && state->UnsavedSwitch()) {
        state->SetUnsavedSwitch(false);
    }
    Ref<IStream> stream;
    RETURN_IF_FAILED(storage->CreateStream(kLayerStream, stream.Put()));
    return SaveObject(CreateObjectStream(stream, documentVersion), layer);
}

}  // namespace

bool CSceneDocument::IsSceneDocument(TextView path) {
    // Looks for the scene stream without loading anything. The storage and stream are released on
    // return, so the file can be opened again for the real load.
    Ref<IStorage> storage;
    Ref<IStream> stream;
    return SUCCEEDED(StgOpenStorage(path, storage.Put())) &&
           SUCCEEDED(storage->OpenStream(SceneViewerCore::kSceneStream, stream.Put()));
}

HRESULT CSceneDocument::LoadScene(Ref<IMap>& scene) {
    Ref<IStorage> storage;
    RETURN_IF_FAILED(OpenStorage(m_path, m_switchDir, storage));
    const auto loaded = CreateSceneWithViewer();
    if (!loaded) return E_FAIL;
    RETURN_IF_FAILED(SceneViewerCore::LoadScene(storage, loaded));
    // Null if the loaded scene is no map, and the answer is still S_OK, so the caller has to check
    // it.
    scene = Query<IMap>(loaded);
    return S_OK;
}

HRESULT CZNTDocument::LoadLayer(Ref<ILayer>& layer) const {
    CSwitchDir guard;
    Ref<IStorage> storage;
    RETURN_IF_FAILED(OpenStorage(m_path, guard, storage));
    Ref<IStream> stream;
    // Without the stream `layer` is left untouched, so a caller must look at it as well as at the
    // result.
    if (FAILED(storage->OpenStream(kLayerStream, stream.Put()))) return S_OK;
    return LoadObject(CreateObjectStream(stream), layer);
}

// There is one commit, at the end: it writes beside the file and renames.
HRESULT CZNTDocument::SaveLayerFile(ILayer* layer, int32_t documentVersion) const {
    Ref<IStorage> storage;
    RETURN_IF_FAILED(StgCreateDocfile(m_path, storage.Put()));
    // The order matters: the layer first, previews only for a layer that takes them, and the
    // commit last. Anything but S_OK, even another success code, ends in Revert and E_FAIL.
    if (WriteLayer(storage, layer, documentVersion) == S_OK &&
        (!Answers<IPreviewedLayer>(layer) || WritePreviews(storage) == S_OK) && storage->Commit() == S_OK) {
        return S_OK;
    }
    storage->Revert();
    return E_FAIL;
}

}  // namespace mapweave
