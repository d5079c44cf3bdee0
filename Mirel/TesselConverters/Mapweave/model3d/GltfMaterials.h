#pragma once

#include "model/older/meshes.h"
#include "model3d/ExportOptions.h"
#include "model3d/gltf/Document.h"

namespace mapweave {

// Makes the materials, textures and images of one export, and shares those that are equal among its models.
class GltfExportCache {
public:
    GltfExportCache(gltf::Document& document, MaterialSettings settings)
        : m_document(document), m_settings(std::move(settings)) {}

    // The material indices that follow are those of this model, which is the next level of detail.
    void BeginModel(IMultiPatchReader* reader);

    int32_t GetOrCreateMaterial(int32_t multipatchMaterial);

    // Comes last: the pictures follow the geometry in the buffer.
    void AppendImageBytes();

    // Of the pictures so far.
    size_t ImageByteCount() const;

private:
    struct Picture {
        Bytes file;
        bool isPng;
    };

    gltf::Material MakeMaterial(int32_t multipatchMaterial);
    int32_t GetOrCreateTexture(int32_t multipatchMaterial);
    int32_t AddTexture(Picture picture);

    gltf::Document& m_document;
    const MaterialSettings m_settings;
    std::map<Bytes, int32_t> m_textureByDigest;
    std::vector<Picture> m_pictures;  // by texture

    size_t m_modelCount = 0;
    Ref<IMultiPatchReader> m_reader;
    std::map<int32_t, int32_t> m_materialByIndex;
};

}  // namespace mapweave
