#pragma once

#include "model/core/xml.h"
#include "model3d/gltf/Document.h"

// Services over whole glTF documents.
namespace glTFUtils {

inline constexpr const char* ATTR_POSITION = "POSITION";
inline constexpr const char* ATTR_NORMAL = "NORMAL";
inline constexpr const char* ATTR_TEXCOORD_0 = "TEXCOORD_0";

inline constexpr const char* kLodExtension = "MSFT_lod";

gltf::ReadQuotas GetDefaultReadQuota();

HRESULT LoadOptimalGLBBinaryReferenceIntoDocument(IMemoryBlobStream* glb, gltf::Document& document);

// Takes the document, so that its bytes are never held three times.
HRESULT SaveOptimalGLBToMemoryBlobStream(gltf::Document document, IMemoryBlobStream** glb);

// False when the document requires its geometry to be decompressed.
bool OptimalGLBIsUsable(const gltf::Document& document);

// The first node that has lower levels of detail, followed by those of them that exist; empty without one.
std::vector<int32_t> GetLODNodeIndices(const gltf::Document& document);

struct NodeFaces {
    int32_t node;
    uint64_t faces;  // with those of its descendants
};

// Of every node with a mesh, or else of the levels of detail. The most faces come first.
std::vector<NodeFaces> GetSortedFaceCountsPerNode(const gltf::Document& document, bool everyMesh);

// 0 for a type that glTF does not have.
uint32_t SizeInBytes(gltf::Accessor::ComponentType type);
uint32_t NumberOfComponents(gltf::Accessor::Type type);

// Nothing unless the view exists and lies within the data of its buffer.
std::optional<ByteView> GetViewBytes(const gltf::Document& document, int64_t view);

// True unless the accessor exists, has elements, and has all of them within its view.
bool IsInvalidOrEmpty(const gltf::Document& document, int64_t accessor);

void PadBinaryBuffer(gltf::Buffer& buffer, uint32_t alignment);

}  // namespace glTFUtils
