#pragma once

#include "model/cim/markers3d.h"
#include "model/core/xml.h"

namespace Mirel {

// The name under which a marker's vertex streams and textures are stored.
inline constexpr TextView kMarker3DStream = u"marker3Dstream";

// A vertex stream is this header, then position and normal of each vertex, then u and v of each pair; all
// numbers after the header are doubles. Textured parts have a stream of their own, the one with pairs.
struct Marker3DVertexStreamHeader {
    int32_t vertexCount = 0;
    int32_t pairCount = 0;
    int32_t reserved = 0;
};

// Null unless the store holds a memory blob at the URL.
Ref<IMemoryBlobStream> GetResourceBlob(IUnknown* store, TextView url);

// An object marker with the marker's properties. Its meshes, if it has any, become a resource in the
// repository that holds their streams. Null when that fails.
Ref<ICIMObjectMarker3D> Marker3D2ObjectMarker3D(ICIM3DMarker* marker, IUnknown* repository);

void TransferglTFMarkerPropsToObjectMarker3DProps(ICIMglTFMarker3D* from, ICIMObjectMarker3D* to);

}  // namespace Mirel
