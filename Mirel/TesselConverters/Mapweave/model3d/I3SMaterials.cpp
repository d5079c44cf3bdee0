/*
 * Writes a definition for every material of the document and, where a material names a usable
 * picture, one for its texture. Each material is first reduced to a Look, which gives the colour
 * and then serves as the key for finding or baking the picture. Pictures that agree in their key
 * are encoded once and numbered in the order they are added. The texture number of each material,
 * or kNone, goes into the context in material order, where the geometry step looks it up by index.
 */
#include <set>

#include "com/Limits.h"
#include "model3d/GltfExtras.h"
#include "model3d/I3SModel.h"
#include "model3d/gltf/Utils.h"
#include "platform/imaging/Textures.h"
#include "symbology/TextureEncoding.h"

namespace mapweave {
namespace {

using namespace gltf;
using namespace i3sUtils;

constexpr int32_t kColorPrecision = 4;

// What a material's picture is made of. Materials that agree in all of it share one texture definition.
struct Look {
    bool specularGlossiness = false;
    int64_t diffuseTexture = kNone;  // or the base colour texture
    int64_t specularTexture = kNone;
    ColorFactor diffuse{1, 1, 1, 1};
    ColorFactor specular{1, 1, 1, 1};

    // Gives the order that the map and the set below need. A new field takes part by itself and
    // then keeps apart materials that differ in it.
    auto operator<=>(const Look&) const = default;
};

void ReadFactor(const Json& extension, const char* name, size_t size, ColorFactor& factor) {
    const Json* array = FindMember(extension, {name});
    // A factor that is missing or of another length keeps its default of 1. With a size of 3, as
    // for the specular factor, the fourth value stays 1.
    if (!array || !array->is_array() || array->size() != size || !array->front().is_number()) return;
    for (size_t i = 0; i < size; ++i) factor[i] = (*array)[i].get<double>();
}

Look ReadLook(const Material& material) {
    Look look;
    const Json* extension =
        FindMember(material.extensionsAndExtras, {"extensions", "KHR_materials_pbrSpecularGlossiness"});
    // The extension replaces the base colour entirely: when it is present, neither the texture nor
    // the factor of pbrMetallicRoughness is read.
    if (!extension) {
        look.diffuseTexture = material.pbrMetallicRoughness.baseColorTexture.index;
        std::ranges::copy(material.pbrMetallicRoughness.baseColorFactor, look.diffuse.begin());
        return look;
    }
    look.specularGlossiness = true;
    if (const Json* index = FindMember(*extension, {"diffuseTexture", "index"}))
        look.diffuseTexture = ReadInteger(*index);
    if (const Json* index = FindMember(*extension, {"specularGlossinessTexture", "index"}))
        look.specularTexture = ReadInteger(*index);
    ReadFactor(*extension, "diffuseFactor", 4, look.diffuse);
    ReadFactor(*extension, "specularFactor", 3, look.specular);
    return look;
}

// The factors of a textured specular-glossiness material go into its picture instead.
ColorFactor ColorOf(const Look& look) {
    if (!look.specularGlossiness) return look.diffuse;
    if (look.diffuseTexture != kNone || look.specularTexture != kNone) return {1, 1, 1, 1};
    // Without pictures the two colours are added and held to 1: 0.5 and 0.2 give 0.7, while 0.9
    // and 0.2 give 1. Alpha comes from the diffuse factor alone.
    const auto sum = [&](size_t i) { return std::clamp(look.diffuse[i] + look.specular[i], 0.0, 1.0); };
    return {sum(0), sum(1), sum(2), look.diffuse[3]};
}

Ref<IJSONObject> CreateMaterialDefinition(const Material& material, const Look& look) {
    const auto [red, green, blue, alpha] = ColorOf(look);
    const auto parameters = CreateJSONObject();
    parameters->AddJSONArray(u"diffuse", ToJSONArrayDouble({red, green, blue}, kColorPrecision));
    // Transparency is the opposite of alpha, so 0.25 becomes 0.75. The clamp catches an alpha
    // outside 0 to 1.
    AddDoubleOrLong(parameters, u"transparency", std::clamp(1 - alpha, 0.0, 1.0), kColorPrecision);
    if (const Json* mode = FindMember(material.extensionsAndExtras, {"extras", kMixModeExtra}))
        parameters->AddString(u"externalColorMixMode", FromUtf8(mode->get<std::string>()));

    const auto definition = CreateJSONObject();
    definition->AddString(u"type", u"standard");
    definition->AddJSONObject(u"params", parameters);
    return definition;
}

Ref<IJSONObject> CreateTextureDefinition(const EncodedTexture& texture, Material::AlphaMode alphaMode) {
    const auto image = CreateJSONObject();
    image->AddLong(u"size", int32_t(texture.width));
    image->AddString(u"data", FromUtf8(EncodeBase64(texture.file)));
    const auto images = CreateJSONArray();
    images->AddJSONObject(image);

    const auto definition = CreateJSONObject();
    definition->AddString(u"encoding", texture.hasAlpha ? u"data:image/png" : u"data:image/jpeg");
    definition->AddString(u"channels", texture.hasAlpha ? u"rgba" : u"rgb");
    definition->AddString(u"alphaChannelUsage",
                          alphaMode == Material::AlphaMode::Mask ? u"mask" : u"transparency");
    definition->AddJSONArray(u"images", images);
    return definition;
}

// Hands out the numbers of texture definitions. m_convertedTextures is keyed by the look without
// its unused factors, m_unreadable by the look as the material gave it. The document is held by
// reference and must outlive the object.
class TextureDefinitions {
public:
    explicit TextureDefinitions(const Document& document) : m_document(document) {}

    IJSONObject* Definitions() const { return m_definitions; }

    // The pictures that materials name but that give no texture: outside the buffer, of no type, missing or
    // not to be decoded. Materials that name the same are counted once.
    size_t LeftOut() const { return m_unreadable.size(); }

    // kNone when the material has no usable picture.
    int32_t GetOrCreate(Look look, Material::AlphaMode alphaMode) {
        const ByteView diffuse = PictureOf(look.diffuseTexture), specular = PictureOf(look.specularTexture);
        const bool named = look.diffuseTexture != kNone || look.specularTexture != kNone;
        // One picture is enough to go on, as Bake then uses the factor in place of the other. With
        // neither, the material has no texture, and is counted if it named one.
        if (diffuse.empty() && specular.empty()) {
            if (named) m_unreadable.insert(look);
            return kNone;
        }

        // A factor is baked in only where it stands in for a picture.
        const Look given = look;
        // Clearing the unused factor lets two materials with the same picture but different
        // factors meet in one entry, so the picture is embedded once.
        if (!diffuse.empty()) look.diffuse = {};
        if (!specular.empty()) look.specular = {};
        const auto [known, added] = m_convertedTextures.try_emplace(look, kNone);
        EncodedTexture texture;
        // An entry starts as kNone and gets its number after success, so a look that could not be
        // baked gives kNone again without another attempt.
        if (!added) return known->second;
        if (FAILED(Bake(look, diffuse, specular, texture))) {
            m_unreadable.insert(given);
            return kNone;
        }

        // Summed over all definitions, and checked before this picture is embedded as base64,
        // which is a third larger still.
        m_pictureBytes += texture.file.size();
        if (m_pictureBytes > limits::kDescribedPictureBytes)
            throw std::length_error("the pictures expand too much");
        // The count before adding is the number of the new definition, starting at 0. A picture
        // that failed uses up no number.
        known->second = m_definitions->GetMemberCount();
        m_definitions->AddJSONObject(GetTextureDefinitionNameFromIndex(known->second),
                                     CreateTextureDefinition(texture, alphaMode));
        return known->second;
    }

private:
    // Empty unless the picture lies in the buffer and its type is given.
    ByteView PictureOf(int64_t index) const {
        const Texture* texture = Find(m_document.textures, index);
        const Image* image = texture ? Find(m_document.images, texture->source) : nullptr;
        if (!image || image->mimeType.empty()) return {};
        return glTFUtils::GetViewBytes(m_document, image->View()).value_or(ByteView());
    }

    static HRESULT Bake(const Look& look, ByteView diffuse, ByteView specular, EncodedTexture& texture) {
        constexpr uint32_t kSide = kLargestTextureSide;
        constexpr int16_t kQuality = kTextureJpegQuality;
        // At least one view has bytes, as GetOrCreate has turned away two empty ones. Outside
        // specular-glossiness that is the diffuse one, since ReadLook then names no specular
        // texture.
        if (!look.specularGlossiness) return ResampleIfNecessary(diffuse, 1.0, kSide, kQuality, texture);
        if (diffuse.empty())
            return CombineDiffuseFactorSpecularGlossinessTexture(kSide, kQuality, specular, look.diffuse,
                                                                 texture);
        if (specular.empty())
            return CombineDiffuseTextureSpecularFactor(kSide, kQuality, diffuse, look.specular, texture);
        return CombineDiffuseSpecularGlossinessTextures(kSide, kQuality, diffuse, specular, texture);
    }

    const Document& m_document;
    const Ref<IJSONObject> m_definitions = CreateJSONObject();
    std::map<Look, int32_t> m_convertedTextures;
    std::set<Look> m_unreadable;
    size_t m_pictureBytes = 0;
};

}  // namespace

void AddMaterialAndTextureDefinitions(const Document& document, I3SModelContext& context) {
    const auto materials = CreateJSONObject();
    TextureDefinitions textures(document);
    for (const Material& material : document.materials) {
        const Look look = ReadLook(material);
        // Every material adds one definition, so the member count is the material's index, and the
        // name matches the one AddGeometry makes from primitive.material.
        materials->AddJSONObject(GetMaterialDefinitionNameFromIndex(materials->GetMemberCount()),
                                 CreateMaterialDefinition(material, look));
        context.materialTextures.push_back(textures.GetOrCreate(look, material.alphaMode));
    }
    context.root->AddJSONObject(u"materialDefinitions", materials);
    context.root->AddJSONObject(u"textureDefinitions", textures.Definitions());
    context.texturesLeftOut = textures.LeftOut();
}

}  // namespace mapweave
