/*
 * Turns a tessellated multipatch into one marker mesh. ConvertMultiPatch runs Tessellate first and
 * hands its result to a MeshWriter, which lives for one conversion. The writer appends the
 * vertices of each part to one of two streams, depending on whether the part has texture
 * coordinates, and stores pictures as it meets their materials. Only after the last part are the
 * streams stored, because their header holds the final counts, and the mesh joins the marker last.
 * A failure before that leaves the marker without the mesh, though URLs and colours already set on
 * it remain.
 */
#include <algorithm>
#include <unordered_map>

#include "framework/Settings.h"
#include "model/cim/definitions.h"
#include "model/older/pictures.h"
#include "model3d/ConvertMultiPatch.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Markers3D.h"
#include "platform/runtime/Blobs.h"
#include "symbology/TextureEncoding.h"

// A multipatch becomes a mesh of a 3D marker, whose vertices and textures go into the resource store.
namespace mapweave {
namespace {

// How a model's materials take the marker's colour when the caller does not force multiplying.
enum class ConversionType {
    // The flag of a material is not looked at here, so each part is tinted.
    Tint = 1,
    // A flagged material gets Ignore instead of Tint, and then leaves the marker's colour as it
    // was.
    TintUnlessFlagged = 2,
    MultiplyUnlessFlagged = 3,  // also gives the marker a colour of its own
    SameAsThird = 4,
};

ConversionType ReadConversionType() {
    // The setting is cast unchecked and tested afterwards: the default 0, or a value such as 5,
    // ends up as Tint.
    const auto type =
        ConversionType(ReadUserSetting(u"Software\\OLVAN\\Settings", u"OLVANConversionType", 0));
    return type >= ConversionType::Tint && type <= ConversionType::SameAsThird ? type : ConversionType::Tint;
}

// Read once, when the library is loaded.
const ConversionType kConversionType = ReadConversionType();

// Collects vertices in two runs, positions interleaved with normals in one and texture coordinates
// in the other, so that Content can write them one after the other behind the header.
class Marker3DVertexStream {
public:
    bool IsUsed() const { return m_used; }

    // Gives the index of the part's first vertex.
    int32_t Append(const MeshPart& part) {
        m_used = true;
        // Needs a normal for each position, which ReadVertices and TriangulateRingGroup provide,
        // with a zero vector or a blend where there is no real one.
        for (size_t i = 0; i < part.positions.size(); ++i) {
            AppendValue(m_vertices, part.positions[i]);
            AppendValue(m_vertices, part.normals[i]);
        }
        for (const WKSPoint& texCoord : part.texCoords) AppendValue(m_texCoords, texCoord);
        m_header.pairCount += int32_t(part.texCoords.size());
        // The exchange raises the count and hands back the old one. Parts of 6 and 9 vertices get
        // 0 and 6, and the count ends at 15.
        return std::exchange(m_header.vertexCount, m_header.vertexCount + int32_t(part.positions.size()));
    }

    // To be called after the last Append, since the header is copied with the counts of that
    // moment.
    Bytes Content() const {
        Bytes content;
        AppendValue(content, m_header);
        AppendBytes(content, m_vertices);
        AppendBytes(content, m_texCoords);
        return content;
    }

private:
    bool m_used = false;
    Mirel::Marker3DVertexStreamHeader m_header;
    Bytes m_vertices;
    Bytes m_texCoords;
};

MarkerMeshKind MeshKindOf(PatchKind kind) {
    // Anything but a strip or a fan passes as a triangle list, which is also what
    // TriangulateRingGroup makes of rings.
    if (kind == PatchKind::TriangleStrip) return MarkerMeshKind::TriangleStrip;
    return kind == PatchKind::TriangleFan ? MarkerMeshKind::TriangleFan : MarkerMeshKind::Triangles;
}

// Empty when the texture cannot be had as a picture file.
Bytes EncodeTexture(ITextureImage* texture) {
    if (!texture) return {};
    Bytes pixels = texture->Pixels();
    // A JPEG goes into the store byte for byte; other pixels have to be encoded as a file first.
    if (IsJpegFile(texture)) return pixels;
    auto file = ResampleTextureIfNotPowerOfTwo(
        {texture->Channels(), texture->Width(), texture->Height(), pixels}, TextureSides::Keep);
    return file ? std::move(file->bytes) : Bytes();
}

// From a material to the index of its texture.
using TextureIndexMap = std::unordered_map<int32_t, int32_t>;

// Holds the state that the parts of one mesh share: the two streams, the pictures stored so far
// and the texture index of each material met. The reader, store and marker are plain pointers that
// must outlive it.
class MeshWriter {
public:
    MeshWriter(IMultiPatchReader* reader, IUnknown* store, ICIM3DMarker* target, bool storeTextures,
               bool forceMultiply)
        : m_reader(reader),
          m_store(store),
          m_target(target),
          m_storeTextures(storeTextures),
          m_forceMultiply(forceMultiply) {}

    HRESULT Write(const TessellationResult& tessellation) {
        const auto mesh = Create<MarkerMesh>();
        if (!mesh) return E_FAIL;
        if (!mesh->Parts()) mesh->SetParts(Create<MarkerMeshPartList>());
        const auto parts = mesh->Parts();
        if (!parts) return E_FAIL;
        for (const MeshPart& part : tessellation.parts) RETURN_IF_FAILED(AddPart(part, parts));

        // This order fixes the order of the stream URLs: untextured before textured, and an unused
        // stream adds none.
        RETURN_IF_FAILED(StoreVertexStream(m_untextured));
        RETURN_IF_FAILED(StoreVertexStream(m_textured));
        if (!m_target->Meshes()) m_target->SetMeshes(Create<MarkerMeshList>());
        const auto meshes = m_target->Meshes();
        return meshes ? meshes->Add(mesh) : E_FAIL;
    }

private:
    static constexpr int32_t kUnusableTexture = -1;

    // A part whose texture is unusable is left out of the mesh; its vertices stay in the stream.
    HRESULT AddPart(const MeshPart& source, IMarkerMeshPartList* parts) {
        const auto part = Create<MarkerMeshPart>();
        if (!part) return E_FAIL;
        const bool textured = !source.texCoords.empty();
        part->SetKind(MeshKindOf(source.kind));
        part->SetVertexCount(int32_t(source.positions.size()));
        // Compares the counts of the whole multipatch, not those of this part.
        part->SetTextureCoordinateFlag(textured &&
                                       m_reader->GetNumTexturePoints() != m_reader->GetNumPoints());
        // The index counts within the chosen stream, so an untextured and a textured part may both
        // begin at 0.
        part->SetFirstVertex((textured ? m_textured : m_untextured).Append(source));
        part->SetColor(ColorOf(source.material));

        if (textured && m_storeTextures) {
            // The entry is made before the texture is tried, so a material whose picture failed is
            // remembered as unusable and not encoded again for its next part. StoreTexture writes
            // the index straight into the map through the reference.
            const auto [known, added] = m_textureIndices.try_emplace(source.material, kUnusableTexture);
            if (added) RETURN_IF_FAILED(StoreTexture(source.material, known->second));
            if (known->second == kUnusableTexture) return S_OK;
            part->SetTextureIndex(known->second);
        }
        RETURN_IF_FAILED(SetMaterial(part, MixModeOf(source.material)));
        part->SetTag(source.tag);
        return parts->Add(part);
    }

    Ref<ICIMColor> ColorOf(int32_t material) const {
        double red = 0, green = 0, blue = 0;
        m_reader->GetMaterialColor(material, &red, &green, &blue);
        // Transparency runs from 0 to 255 and alpha from 100 down to 0: a transparency of 51 gives
        // 100 - 20 = 80.
        const float alpha = 100 - float(m_reader->GetMaterialTransparency(material)) * 100 / 255;
        return Mirel::CreateRGBColor(float(red * 255), float(green * 255), float(blue * 255), alpha);
    }

    ColorMixMode MixModeOf(int32_t material) const {
        // The order of the tests matters: forcing beats the setting, and Tint beats the flag of
        // the material.
        if (m_forceMultiply) return ColorMixMode::Multiply;
        if (kConversionType == ConversionType::Tint) return ColorMixMode::Tint;
        if (m_reader->GetMaterialFlag(material)) return ColorMixMode::Ignore;
        return kConversionType == ConversionType::TintUnlessFlagged ? ColorMixMode::Tint
                                                                    : ColorMixMode::Multiply;
    }

    // Every part also sets the marker's colour, so the last one decides.
    HRESULT SetMaterial(IMarkerMeshPart* part, ColorMixMode mode) const {
        const auto material = Create<MarkerMeshMaterial>();
        if (!material) return E_FAIL;
        material->SetColor(Mirel::CreatePredefinedColor(u"White"));
        material->SetDouble5(0);
        material->SetMixMode(mode);
        // Tint clears the marker's colour. Otherwise only the third and fourth settings write one,
        // with alpha 0, and they do so for Ignore as well as Multiply. Forced multiplying under
        // the first two settings leaves the colour alone.
        if (mode == ColorMixMode::Tint) {
            m_target->SetColor(nullptr);
        } else if (kConversionType >= ConversionType::MultiplyUnlessFlagged) {
            m_target->SetColor(Mirel::CreateRGBColor(255, 0, 0, 0));
        }
        return part->SetMaterial(material);
    }

    // Materials with the same picture share one resource.
    HRESULT StoreTexture(int32_t material, int32_t& index) {
        Bytes file = EncodeTexture(m_reader->GetMaterialTexture(material));
        // Without a file or a blob the call still succeeds and index keeps the kUnusableTexture
        // that AddPart put there, which makes AddPart leave the part out.
        const auto blob = file.empty() ? nullptr : CreateBlob(file);
        if (!blob) return S_OK;
        // Pictures are compared byte by byte. Three materials with pictures A, B and A get 0, 1
        // and 0; a result equal to the size of the list means a new picture, which is stored next.
        index = int32_t(std::ranges::find(m_textures, file) - m_textures.begin());
        if (size_t(index) < m_textures.size()) return S_OK;
        m_textures.push_back(std::move(file));
        return Store(blob, m_target->TextureURLs());
    }

    HRESULT StoreVertexStream(const Marker3DVertexStream& stream) const {
        if (!stream.IsUsed()) return S_OK;
        const auto blob = CreateBlob(stream.Content());
        const auto urls = m_target->VertexStreamURLs();
        // A missing URL list is an error here even when there is no store to write to.
        return blob && urls ? Store(blob, urls) : E_INVALIDARG;
    }

    HRESULT Store(IMemoryBlobStream* blob, IStringArray* urls) const {
        // Without a store the conversion goes on, but no URL is added to the marker.
        if (!m_store) return S_OK;
        const auto store = Query<ITargetStore>(m_store);
        if (!store) return E_NOINTERFACE;
        BString url;
        RETURN_IF_FAILED(store->StoreNamedObject(blob, Mirel::kMarker3DStream, url.Put()));
        return urls ? urls->Add(url) : S_OK;
    }

    IMultiPatchReader* const m_reader;
    IUnknown* const m_store;
    ICIM3DMarker* const m_target;
    const bool m_storeTextures;
    const bool m_forceMultiply;

    Marker3DVertexStream m_untextured;
    Marker3DVertexStream m_textured;
    std::vector<Bytes> m_textures;  // in the order of storing
    // Also holds kUnusableTexture for materials whose picture could not be had.
    TextureIndexMap m_textureIndices;
};

}  // namespace

HRESULT ConvertMultiPatch::ConvertToMarker3D(IUnknown* multipatch, IUnknown* resourceStore,
                                             ICIM3DMarker* target, FlagValue forceMultiply) {
    if (!resourceStore) return E_FAIL;
    // Kept in the object, so a later ConvertGeometryToMarker3D on it passes the same store on.
    m_resourceStore = resourceStore;
    return MultiPatchToMarker3D(multipatch, target, /*storeTextures=*/true, forceMultiply);
}

HRESULT ConvertMultiPatch::ConvertGeometryToMarker3D(IUnknown* multipatch, ICIM3DMarker* target,
                                                     FlagValue forceMultiply) {
    // Leaves m_resourceStore as it is. Textured parts still go into the textured stream, but they
    // get no texture index, and none is left out for a bad picture.
    return MultiPatchToMarker3D(multipatch, target, /*storeTextures=*/false, forceMultiply);
}

// S_FALSE where faces that would cost too much to cut were left out, and the rest written.
HRESULT ConvertMultiPatch::MultiPatchToMarker3D(IUnknown* multipatch, ICIM3DMarker* target,
                                                bool storeTextures, bool forceMultiply) {
    // S_FALSE is no failure, so it passes the check below and is kept to be returned once the mesh
    // is written. The writer reads m_tessellation, so this has to come first.
    const HRESULT tessellated = Tessellate(multipatch, false);
    RETURN_IF_FAILED(tessellated);
    if (!target) return E_POINTER;
    RETURN_IF_FAILED(OrFail([&] {
        return MeshWriter(m_reader, m_resourceStore, target, storeTextures, forceMultiply)
            .Write(*m_tessellation);
    }));
    return tessellated;
}

}  // namespace mapweave
