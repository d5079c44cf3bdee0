/*
 * Converts 3D markers of two kinds into object markers. For a mesh marker, the vertex streams and
 * textures are read from the repository, gathered into one model with shared materials, written as
 * QELM and stored again as a single resource, whose URL the new marker gets. A glTF marker only
 * hands over its properties. Both ways go through the same property copy, so a property added
 * there reaches both.
 */
#include "platform/mapping/Markers3D.h"

#include <algorithm>
#include <numeric>

#include "model/cim/definitions.h"
#include "model/cim/effects.h"
#include "model/core/basics.h"
#include "model/older/geometry.h"
#include "platform/mapping/Colors.h"
#include "platform/meshes/Qelm.h"
#include "platform/meshes/Triangles.h"
#include "platform/runtime/Blobs.h"

namespace Mirel {
namespace {

void CopyMarkerProperties(ICIMMarker* from, ICIMMarker* to) {
    to->SetEffects(from->Effects());
    to->SetName(from->Name());
    to->SetEnable(from->Enable());
    to->SetPrimitiveName(from->PrimitiveName());
    to->SetLocked(from->Locked());
    to->SetAnchorPoint(from->AnchorPoint());
    to->SetAnchorPointUnits(from->AnchorPointUnits());
    to->SetAngleX(from->AngleX());
    to->SetAngleY(from->AngleY());
    to->SetMode3D(from->Mode3D());
    to->SetOffsetX(from->OffsetX());
    to->SetOffsetY(from->OffsetY());
    to->SetOffsetZ(from->OffsetZ());
    to->SetRotateClockwise(from->RotateClockwise());
    to->SetRotation(from->Rotation());
    to->SetSize(from->Size());
    to->SetPlacement(from->Placement());
}

// Marker is a template parameter so that both source interfaces can use this; each needs Width,
// Depth and PreviewURL beside the common marker properties.
template <class Marker>
void CopyModelMarkerProperties(Marker* from, ICIMObjectMarker3D* to) {
    CopyMarkerProperties(from, to);
    to->SetWidth(from->Width());
    to->SetDepth(from->Depth());
    // An empty preview does not overwrite one that the target already has.
    if (const String preview = from->PreviewURL(); !preview.empty()) to->SetPreviewURL(preview);
}

Bytes GetResourceBytes(IUnknown* store, TextView url) {
    const auto blob = GetResourceBlob(store, url);
    return blob ? blob->ExportToMemory() : Bytes();
}

struct VertexStream {
    // Read straight from the stored bytes, so the order and type of these members must match the
    // stream's layout: six doubles, 48 bytes a vertex.
    struct Vertex {
        WKSPointZ position;
        WKSPointZ normal;
    };
    std::vector<Vertex> vertices;
    std::vector<WKSPoint> texCoords;
};

// The untextured stream, then the textured one.
std::array<VertexStream, 2> ReadVertexStreams(ICIM3DMarker* marker, IUnknown* store) {
    std::array<VertexStream, 2> streams;
    for (const String& url : marker->VertexStreamURLs()->Items()) {
        const Bytes bytes = GetResourceBytes(store, url);
        ByteReader reader(bytes);
        const auto header = reader.Read<Marker3DVertexStreamHeader>();
        // False picks index 0 and true index 1, so a stream with pairs is the textured one. A
        // second stream of the same sort would replace the first.
        VertexStream& stream = streams[header.pairCount > 0];
        stream.vertices = reader.ReadArray<VertexStream::Vertex>(uint32_t(header.vertexCount));
        stream.texCoords = reader.ReadArray<WKSPoint>(uint32_t(header.pairCount));
    }
    return streams;
}

prax_render::primitive PrimitiveOf(MarkerMeshKind kind) {
    using enum prax_render::primitive;
    if (kind == MarkerMeshKind::TriangleStrip) return triangle_strip;
    return kind == MarkerMeshKind::TriangleFan ? triangle_fan : triangles;
}

// Empty when the part does not lie within the stream.
i3sUtils::i3sGeometry GeometryOf(IMarkerMeshPart* part, const VertexStream& stream) {
    // A negative number turns into a huge one here, -1 into 4294967295, and so fails the range
    // test below.
    const size_t first = uint32_t(part->FirstVertex()), count = uint32_t(part->VertexCount());
    if (first + count > stream.vertices.size()) return {};
    std::vector<uint32_t> corners(count);
    // Parts have no index list of their own: their corners are consecutive vertices, so first 6
    // and count 3 give 6, 7, 8.
    std::iota(corners.begin(), corners.end(), first);

    i3sUtils::i3sGeometry geometry{.texture = part->TextureIndex()};
    // The geometry does not record whether it was a strip or a fan, so the kind has to be dealt
    // with here.
    for (const uint32_t corner : FixMesh(std::move(corners), PrimitiveOf(part->Kind()))) {
        geometry.positions.push_back(stream.vertices[corner].position);
        geometry.normals.push_back(stream.vertices[corner].normal);
        // Coordinates are looked up by vertex number, so they are used only when there is one for
        // each vertex. The untextured stream has none.
        if (stream.texCoords.size() == stream.vertices.size())
            geometry.texCoords.push_back(stream.texCoords[corner]);
    }
    return geometry;
}

i3sUtils::i3sMaterial MaterialOf(IMarkerMeshPart* part) {
    const auto color = part->Color();
    const auto [red, green, blue] = GetRGBValues(color);
    const auto material = part->Material();
    // Colour levels go from 0–255 to 0–1, and alpha in percent becomes transparency: 75 gives
    // 0.25. A part without a colour is opaque.
    return {red / 255, green / 255, blue / 255, color ? 1 - color->Alpha() / 100 : 0,
            material ? material->MixMode() : ColorMixMode::Tint};
}

i3sUtils::i3sModel ModelOf(ICIM3DMarker* marker, IUnknown* store) {
    i3sUtils::i3sModel model;
    // Parts refer to textures by position, so a texture that can't be found still takes its place,
    // with no bytes.
    for (const String& url : marker->TextureURLs()->Items())
        model.textures.push_back({GetResourceBytes(store, url)});

    const auto streams = ReadVertexStreams(marker, store);
    for (const auto& mesh : marker->Meshes()->Items()) {
        for (const auto& part : mesh->Parts()->Items()) {
            const i3sUtils::i3sMaterial material = MaterialOf(part);
            auto& geometry =
                model.geometries.emplace_back(GeometryOf(part, streams[part->TextureIndex() >= 0]));
            // Equal materials are shared. The search gives the size of the list for a new one,
            // which is then appended at just that index: red, blue, red gives 0, 1, 0.
            geometry.material =
                int32_t(std::ranges::find(model.materials, material) - model.materials.begin());
            if (size_t(geometry.material) == model.materials.size()) model.materials.push_back(material);
        }
    }
    return model;
}

// Empty when it cannot be stored.
String StoreModel(ICIM3DMarker* marker, IUnknown* repository) {
    const auto store = Query<ITargetStore>(repository);
    const auto blob = CreateBlob(AsBytes(i3sUtils::WriteQELM(ModelOf(marker, repository))));
    return store && blob ? store->StoreNamedObject(blob, u"objectMarker3D") : String();
}

}  // namespace

Ref<IMemoryBlobStream> GetResourceBlob(IUnknown* store, TextView url) {
    const auto contents = Query<ITargetStore>(store);
    return contents ? Query<IMemoryBlobStream>(contents->GetContent(url).AsObject()) : nullptr;
}

Ref<ICIMObjectMarker3D> Marker3D2ObjectMarker3D(ICIM3DMarker* marker, IUnknown* repository) {
    const auto result = Create<CIMObjectMarker3D>();
    if (!result) return nullptr;
    CopyModelMarkerProperties(marker, result);
    result->SetColor(marker->Color());
    result->SetOption(marker->Option());
    // Without meshes there is nothing to store, so the marker is complete without a resource URL.
    if (marker->Meshes()->Count() == 0) return result;

    const String url = StoreModel(marker, repository);
    if (url.empty()) return nullptr;
    result->SetResourceURL(url);
    return result;
}

// Leaves the target's colour, option and resource URL untouched; those are the caller's to set.
void TransferglTFMarkerPropsToObjectMarker3DProps(ICIMglTFMarker3D* from, ICIMObjectMarker3D* to) {
    CopyModelMarkerProperties(from, to);
}

}  // namespace Mirel
