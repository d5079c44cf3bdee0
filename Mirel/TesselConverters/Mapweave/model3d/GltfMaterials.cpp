/*
 * Builds the glTF materials of an export from those of the multipatches, and reuses equal ones
 * across models. A request goes from the material index to a finished material, and on the way to
 * a texture found by the digest of its pixels. Pictures are encoded at once but held back in
 * m_pictures, because the geometry is still growing in the same buffer; AppendImageBytes puts them
 * behind it and fills in their offsets. BeginModel must come before the first request for each
 * model, since it sets the reader and the level.
 */
#include "model3d/GltfMaterials.h"

#include "model/older/pictures.h"
#include "model3d/GltfExtras.h"
#include "model3d/GltfMeshes.h"
#include "platform/imaging/Textures.h"
#include "platform/runtime/Digests.h"
#include "symbology/TextureEncoding.h"

namespace mapweave {
namespace {

using AlphaMode = gltf::Material::AlphaMode;

constexpr float kMaskCutoff = 0.1f;
constexpr int32_t kFullTransparency = 255;

std::optional<TextureFile> EncodeForScenes(ITextureImage* texture, ByteView pixels) {
    if (!IsJpegFile(texture))
        return ResampleTextureIfNotPowerOfTwo(
            {texture->Channels(), texture->Width(), texture->Height(), pixels}, TextureSides::PowersOfTwo);
    i3sUtils::EncodedTexture encoded;
    if (FAILED(i3sUtils::ResampleIfNecessary(pixels, 1.0, kLargestTextureSide, kTextureJpegQuality, encoded)))
        return std::nullopt;
    return TextureFile{std::move(encoded.file), encoded.hasAlpha};
}

// The factors and the extras are the same throughout an export.
bool LooksTheSame(const gltf::Material& a, const gltf::Material& b) {
    // Comparing texture indices is enough, because equal pixels have already been given the same
    // index.
    return a.alphaMode == b.alphaMode &&
           a.pbrMetallicRoughness.baseColorTexture.index == b.pbrMetallicRoughness.baseColorTexture.index &&
           a.pbrMetallicRoughness.baseColorFactor == b.pbrMetallicRoughness.baseColorFactor;
}

}  // namespace

void GltfExportCache::BeginModel(IMultiPatchReader* reader) {
    ++m_modelCount;
    m_reader = reader;
    // The keys are indices into the previous model's materials and would name the wrong ones in
    // this model. Textures and finished materials stay, to be shared.
    m_materialByIndex.clear();
}

int32_t GltfExportCache::GetOrCreateMaterial(int32_t multipatchMaterial) {
    const auto [known, added] = m_materialByIndex.try_emplace(multipatchMaterial);
    if (!added) return known->second;

    gltf::Material material = MakeMaterial(multipatchMaterial);
    auto& materials = m_document.materials;
    const auto same =
        std::ranges::find_if(materials, [&](const auto& other) { return LooksTheSame(other, material); });
    return known->second = same != materials.end() ? int32_t(same - materials.begin())
                                                   : gltf::Add(materials, std::move(material));
}

gltf::Material GltfExportCache::MakeMaterial(int32_t multipatchMaterial) {
    double red = 0, green = 0, blue = 0;
    m_reader->GetMaterialColor(multipatchMaterial, &red, &green, &blue);
    // Clamped so that the opacity below stays within 0 to 1: a transparency of 51 gives 1 - 51 /
    // 255 = 0.8.
    const int32_t transparency =
        std::clamp(m_reader->GetMaterialTransparency(multipatchMaterial), 0, kFullTransparency);
    const int32_t texture =
        m_settings.texturesDisabled ? gltf::kNone : GetOrCreateTexture(multipatchMaterial);

    gltf::Material material{.doubleSided = true};
    auto& pbr = material.pbrMetallicRoughness;
    pbr.baseColorFactor = {float(red), float(green), float(blue),
                           float(1 - double(transparency) / kFullTransparency)};
    pbr.baseColorTexture.index = texture;
    pbr.metallicFactor = float(m_settings.metallicFactor);
    pbr.roughnessFactor = float(m_settings.roughnessFactor);
    // BeginModel has already counted this model, so the first has level 0. With BlendFirstLevel
    // the second model has count 2, thus level 1, and is masked. A PNG counts as see-through even
    // at full opacity, as its pixels may carry alpha.
    if (transparency > 0 || (texture != gltf::kNone && m_pictures[texture].isPng))
        material.alphaMode = m_settings.Masks(m_modelCount - 1) ? AlphaMode::Mask : AlphaMode::Blend;
    // In glTF, alpha below the cutoff is not drawn and the rest is drawn solid. Without a texture,
    // a transparency of 230 gives about 0.098 and vanishes, while 229 gives about 0.102 and shows
    // solid.
    if (material.alphaMode == AlphaMode::Mask) material.alphaCutoff = kMaskCutoff;
    material.extensionsAndExtras["extras"][kMixModeExtra] =
        m_settings.mixMode.empty() ? "tint" : ToUtf8(m_settings.mixMode);
    return material;
}

int32_t GltfExportCache::GetOrCreateTexture(int32_t multipatchMaterial) {
    const auto texture = m_reader->GetMaterialTexture(multipatchMaterial);
    const Bytes pixels = texture ? texture->Pixels() : Bytes();
    if (pixels.empty()) return gltf::kNone;

    // Taken from the pixels before encoding, so a repeated texture costs no second encoding.
    const Bytes digest = digest::Md5(pixels);
    if (const auto known = m_textureByDigest.find(digest); known != m_textureByDigest.end())
        return known->second;
    auto file = EncodeForScenes(texture, pixels);
    // A picture that cannot be encoded leaves the material with its plain colour, and the export
    // goes on.
    return file ? m_textureByDigest[digest] = AddTexture({std::move(file->bytes), file->isPng}) : gltf::kNone;
}

int32_t GltfExportCache::AddTexture(Picture picture) {
    // The offset is not known yet; AppendImageBytes sets it.
    const int32_t view =
        gltf::Add(m_document.bufferViews, {.buffer = 0, .byteLength = uint32_t(picture.file.size())});
    const int32_t image = gltf::Add(
        m_document.images,
        {.bufferView = view,
         .name = "image_" + std::to_string(m_document.images.size()) + (picture.isPng ? ".png" : ".jpg"),
         .mimeType = picture.isPng ? "image/png" : "image/jpeg"});
    // All textures share this one default sampler, at index 0.
    if (m_document.samplers.empty()) m_document.samplers.emplace_back();
    // One picture is added for each texture, which keeps both lists in step: m_pictures[i] belongs
    // to texture i.
    m_pictures.push_back(std::move(picture));
    return gltf::Add(m_document.textures, {.sampler = 0, .source = image});
}

void GltfExportCache::AppendImageBytes() {
    gltf::Buffer& buffer = m_document.buffers.back();
    for (size_t texture = 0; texture < m_pictures.size(); ++texture) {
        const gltf::Image& image = m_document.images[m_document.textures[texture].source];
        // Read before the buffer grows: with 1000 bytes present and pictures of 300 and 200 bytes,
        // the offsets are 1000 and 1300.
        m_document.bufferViews[image.bufferView].byteOffset = buffer.byteLength;
        const Bytes& file = m_pictures[texture].file;
        std::ranges::copy(file, GrowBuffer(buffer, file.size()));
    }
}

size_t GltfExportCache::ImageByteCount() const {
    size_t count = 0;
    for (const Picture& picture : m_pictures) count += picture.file.size();
    return count;
}

}  // namespace mapweave
