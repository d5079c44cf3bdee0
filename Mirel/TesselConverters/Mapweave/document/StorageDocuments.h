#pragma once

#include "com/Stream.h"
#include "framework/SwitchDir.h"

struct ILayer;
struct IMap;

// The documents that are compound files. Each is read with its own folder as the current one.
namespace mapweave {

class CSceneDocument {
public:
    explicit CSceneDocument(TextView path) : m_path(path) {}

    static bool IsSceneDocument(TextView path);

    // The document's folder stays the current one for as long as this object lives.
    HRESULT LoadScene(Ref<IMap>& scene);

private:
    String m_path;
    CSwitchDir m_switchDir;
};

// A layer file: one layer, and two previews of it.
class CZNTDocument {
public:
    explicit CZNTDocument(TextView path) : m_path(path) {}

    // A file without a layer is no failure.
    HRESULT LoadLayer(Ref<ILayer>& layer) const;

    // A failure leaves an existing file as it was.
    HRESULT SaveLayerFile(ILayer* layer, int32_t documentVersion) const;

private:
    String m_path;
};

}  // namespace mapweave
