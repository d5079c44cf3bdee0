#pragma once

#include "com/Text.h"

struct IScene;
struct IStorage;

namespace SceneViewerCore {

// It holds the scene in its JSON form.
inline constexpr TextView kSceneStream = u"Scene";

// A stored scene without a viewer keeps the one that is attached, which then looks down on the scene's
// extent. E_FAIL, with the scene left as it was, when the stream holds no scene.
HRESULT LoadScene(IStorage* storage, IScene* scene);

}  // namespace SceneViewerCore
