/*
 * Reads a multipatch through a reader object and hands out its tessellated parts, materials and
 * textures. Tessellate fills m_tessellation, from which the part getters answer, and opens
 * m_reader, which GetMaterial and GetTextureInfo question; without that state they fail.
 * GetTextureStream takes a multipatch of its own and puts a new reader in m_reader, but leaves the
 * tessellation alone. Material queries after it therefore refer to the multipatch it was given,
 * while part queries still refer to the one last tessellated.
 */
#include "model3d/ConvertMultiPatch.h"

#include <algorithm>

#include "com/Numbers.h"
#include "model/older/pictures.h"
#include "platform/imaging/PictureBudget.h"

namespace mapweave {
namespace {

constexpr int32_t kFullTransparency = 100;

// Lets a caller pass null for the values it does not need.
template <class T>
void HandOutIfWanted(const T& value, T* out) {
    if (out) *out = value;
}

// Flattens the points into one array of doubles: two WKSPointZ of (1, 2, 3) and (4, 5, 6) give 1
// to 6 in that order, and other points give two numbers each. An empty list gives an empty
// variant, not an array of length 0. The content is detached, so the caller has to clear it.
template <class Point>
void HandOutArray(const std::vector<Point>& points, VARIANT* out) {
    if (!out) return;
    SAFEARRAY array(VT_R8);
    for (const Point& point : points) {
        array.Append(point.X);
        array.Append(point.Y);
        if constexpr (std::is_same_v<Point, WKSPointZ>) array.Append(point.Z);
    }
    *out = (points.empty() ? Variant() : Variant(std::move(array))).Detach();
}

// One pixel: blue, green, red and alpha.
std::optional<Bytes> PixelOfColor(IMultiPatchReader* reader, int32_t material) {
    double red = 0, green = 0, blue = 0;
    if (FAILED(reader->GetMaterialColor(material, &red, &green, &blue))) return std::nullopt;
    // Pure red gives 0, 0, 255, 255. The last byte is fixed, so the material's transparency does
    // not show in the pixel.
    return Bytes{Truncate<uint8_t>(blue * 255), Truncate<uint8_t>(green * 255), Truncate<uint8_t>(red * 255),
                 255};
}

}  // namespace

HRESULT ConvertMultiPatch::OpenReader(IUnknown* multipatch) {
    Ref<IUnknown> object;
    // Dropped first, so that a failure to create the new reader does not leave the one of an
    // earlier multipatch in use.
    m_reader = nullptr;
    RETURN_IF_FAILED(
        QoCreateInstance(CLSID_MultiPatchReader, nullptr, CLSCTX_ALL, IUnknown::kIID, object.PutVoid()));
    RETURN_IF_FAILED(OleRun(object));
    RETURN_IF_FAILED(object->QueryInterface(IMultiPatchReader::kIID, m_reader.PutVoid()));
    return m_reader->SetGeometry(multipatch);
}

HRESULT ConvertMultiPatch::Tessellate(IUnknown* multipatch, FlagValue keepAllTexCoords) {
    const imaging::PictureBudgetForCall pictures;
    if (!multipatch) return E_POINTER;
    // Replaces the old parts with an empty result before anything can fail. If the reader then
    // cannot be opened, GetPartCount answers 0 and not the earlier count.
    m_tessellation.emplace();
    RETURN_IF_FAILED(OpenReader(multipatch));
    return OrFail([&] {
        m_tessellation = TessellateParts(m_reader, keepAllTexCoords);
        // S_FALSE still comes with a usable tessellation, from which something was left out.
        return m_tessellation->leftOut.empty() ? S_OK : S_FALSE;
    });
}

HRESULT ConvertMultiPatch::GetPartCount(int32_t* count) {
    if (!count) return E_POINTER;
    return m_tessellation ? HandOut(int32_t(m_tessellation->parts.size()), count) : E_FAIL;
}

HRESULT ConvertMultiPatch::FindPart(int32_t index, const MeshPart*& part) const {
    if (!m_tessellation) return E_FAIL;
    // The cast turns a negative index into a huge number, so one comparison refuses both ends of
    // the range.
    if (size_t(index) >= m_tessellation->parts.size()) return E_INVALIDARG;
    // Points into m_tessellation, so it holds only until the next Tessellate.
    part = &m_tessellation->parts[index];
    return S_OK;
}

HRESULT ConvertMultiPatch::GetPartInfo(int32_t index, PatchKind* kind, int32_t* vertexCount,
                                       VARIANT_BOOL* hasTexCoords) {
    const MeshPart* part = nullptr;
    RETURN_IF_FAILED(FindPart(index, part));
    HandOutIfWanted(part->kind, kind);
    HandOutIfWanted(int32_t(part->positions.size()), vertexCount);
    HandOutIfWanted(ToFlag(!part->texCoords.empty()), hasTexCoords);
    return S_OK;
}

HRESULT ConvertMultiPatch::GetPartArrays(int32_t index, VARIANT* positions, VARIANT* normals,
                                         VARIANT* texCoords, PatchKind* kind, int32_t* material,
                                         int32_t* tag) {
    const MeshPart* part = nullptr;
    RETURN_IF_FAILED(FindPart(index, part));
    return Guarded([&] {
        HandOutArray(part->positions, positions);
        HandOutArray(part->normals, normals);
        HandOutArray(part->texCoords, texCoords);
        HandOutIfWanted(part->kind, kind);
        HandOutIfWanted(part->material, material);
        HandOutIfWanted(part->tag, tag);
        return S_OK;
    });
}

// Only here is the reader's transparency taken to end at 100; its callers count on that.
HRESULT ConvertMultiPatch::GetMaterial(int32_t material, double* red, double* green, double* blue,
                                       double* opacity, double* value) {
    if (!m_reader) return E_FAIL;
    // The colour is read only when all three parts are wanted; with one of them null the others
    // stay untouched, and that is no error.
    if (red && green && blue && FAILED(m_reader->GetMaterialColor(material, red, green, blue)))
        return E_INVALIDARG;
    // Opacity is the reverse of what the reader gives: a transparency of 30 becomes 70, while 130
    // is clamped to 100 and becomes 0.
    if (opacity) {
        int32_t transparency = 0;
        if (FAILED(m_reader->GetMaterialTransparency(material, &transparency))) return E_INVALIDARG;
        *opacity = kFullTransparency - std::clamp(transparency, 0, kFullTransparency);
    }
    return value && FAILED(m_reader->GetMaterialValue(material, value)) ? E_INVALIDARG : S_OK;
}

HRESULT ConvertMultiPatch::GetTextureInfo(int32_t material, int32_t* width, int32_t* height,
                                          int32_t* bytesPerPixel) {
    if (!m_reader) return E_FAIL;
    Ref<ITextureImage> texture;
    if (FAILED(m_reader->GetMaterialTexture(material, texture.Put()))) return E_INVALIDARG;
    // A material without a texture is no error and gets three zeros; E_INVALIDARG is for a
    // material that the reader refuses.
    HandOutIfWanted(texture ? texture->Width() : 0, width);
    HandOutIfWanted(texture ? texture->Height() : 0, height);
    HandOutIfWanted(texture ? texture->Channels() : 0, bytesPerPixel);
    return S_OK;
}

HRESULT ConvertMultiPatch::GetTextureStream(IUnknown* multipatch, int32_t material, int32_t* width,
                                            int32_t* height, int32_t* bytesPerPixel, int32_t* byteCount,
                                            VARIANT_BOOL* hasAlpha, IStream** stream) {
    const imaging::PictureBudgetForCall pictures;
    if (!multipatch || !width || !height || !bytesPerPixel || !byteCount || !hasAlpha || !stream)
        return E_POINTER;
    *stream = nullptr;
    RETURN_IF_FAILED(OpenReader(multipatch));
    // Writes the sizes of the texture first, since the single pixel below may have to overwrite
    // them.
    if (FAILED(GetTextureInfo(material, width, height, bytesPerPixel))) return E_FAIL;
    return Guarded([&] {
        const auto texture = m_reader->GetMaterialTexture(material);
        // Without a texture this falls back to Raw, so hasAlpha comes out false, in keeping with
        // the opaque pixel made below.
        const auto encoding = texture ? texture->Encoding() : TextureEncoding::Raw;
        *hasAlpha = ToFlag(encoding == TextureEncoding::Jpeg || encoding == TextureEncoding::RawWithAlpha);

        Bytes bytes = texture ? texture->Pixels() : Bytes();
        // A missing texture, or one without pixels, becomes a picture of one pixel in the
        // material's colour. The sizes are rewritten to match: 1 by 1, with 4 bytes per pixel and
        // 4 bytes in all.
        if (bytes.empty()) {
            const auto pixel = PixelOfColor(m_reader, material);
            if (!pixel) return E_FAIL;
            bytes = *pixel;
            *width = *height = 1;
            *bytesPerPixel = int32_t(bytes.size());
        }
        *byteCount = int32_t(bytes.size());
        // The bytes are moved away here, so their count has to be taken before.
        return HandOut(CreateMemoryStream(std::move(bytes)), stream);
    });
}

}  // namespace mapweave
