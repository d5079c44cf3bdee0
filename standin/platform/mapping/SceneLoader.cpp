#include "platform/mapping/SceneLoader.h"

#include "com/Creation.h"
#include "model/older/cameras.h"
#include "model/older/display.h"
#include "model/older/geometry.h"
#include "model/older/scenes.h"
#include "model/runtime/JsonForm.h"
#include "platform/storage/Storage.h"

namespace {

void KeepViewer(IDisplayView* view, ISceneDisplay* attached) {
    const auto stored = Query<ISceneDisplay>(view->ScreenDisplay());
    const auto viewer = attached->ActiveViewer();
    if (!viewer || (stored && stored->ActiveViewer())) return;

    const auto camera = Create<ViewCamera3D>();
    camera->SetProjectionType(CameraProjection::Parallel);
    camera->SetOrthoExtent(view->Extent());
    viewer->SetCamera(camera);
    if (stored) {
        stored->SetActiveViewer(viewer);
    } else {
        view->SetScreenDisplay(Query<IScreenDisplay>(attached));
    }
}

}  // namespace

HRESULT SceneViewerCore::LoadScene(IStorage* storage, IScene* scene) {
    Ref<IStream> stream;
    RETURN_IF_FAILED(storage->OpenStream(kSceneStream, stream.Put()));
    Bytes text;
    RETURN_IF_FAILED(ReadWholeStream(stream, text));
    const auto view = Query<IDisplayView>(scene);
    const auto attached = view ? Query<ISceneDisplay>(view->ScreenDisplay()) : nullptr;
    RETURN_IF_FAILED(model::AssignJson(scene, AsChars(text)));
    if (attached) KeepViewer(view, attached);
    return S_OK;
}
