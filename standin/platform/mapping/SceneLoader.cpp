#include "platform/mapping/SceneLoader.h"

#include "model/older/scenes.h"
#include "model/runtime/JsonForm.h"
#include "platform/storage/Storage.h"

HRESULT SceneViewerCore::LoadScene(IStorage* storage, IScene* scene) {
    Ref<IStream> stream;
    RETURN_IF_FAILED(storage->OpenStream(kSceneStream, stream.Put()));
    Bytes text;
    RETURN_IF_FAILED(ReadWholeStream(stream, text));
    return model::AssignJson(scene, AsChars(text));
}
