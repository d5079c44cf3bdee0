/*
 * Turns a glTF document into JSON. The conversion of Document starts it, and the JSON library then
 * finds the matching to_json for each nested element by the type of its argument. Most members go
 * through two helpers, which leave out a value equal to its default or an empty one. Each element
 * finishes by merging in its stored extensions and extras, directly or through the conversion of
 * its base. An enumeration value that cannot be expressed may throw, which ends the whole
 * conversion.
 */
#include "model3d/gltf/EnumerationTexts.h"

// Each to_json writes only what differs from a new element.
namespace gltf {
namespace {

// Relies on the conversion to Json that the library offers for the type. The overload below is
// more constrained, so it is chosen for enumerations that have texts.
template <class T>
Json ValueOf(const T& value) {
    return value;
}

// A value without a text is refused where the enumeration is a required member, and null elsewhere.
template <TextEnumeration T>
Json ValueOf(const T& value) {
    // A value below kFirst wraps round to a huge number, so the single comparison with the size of
    // the list refuses values on both sides.
    const size_t place = size_t(value) - Texts<T>::kFirst;
    if (place < Texts<T>::kList.size()) return Texts<T>::kList[place];
    if (std::is_same_v<T, Accessor::Type> || std::is_same_v<T, Camera::Type>)
        throw invalid_gltf_document(Texts<T>::kUnknown);
    return nullptr;
}

// The type is deduced from the value alone, since type_identity_t keeps the default out of it.
// That lets callers pass 0, {} or {1, 1, 1} and have it converted to the type of the member. The
// comparison is exact, also for floating-point numbers.
template <class T>
void WriteIfNotDefault(const char* key, Json& json, const T& value,
                       const std::type_identity_t<T>& defaultValue) {
    if (value != defaultValue) json[key] = ValueOf(value);
}

// Serves strings and lists as well as structures with an empty() of their own, such as texture
// references. For a list the library converts each element with its own to_json.
template <class T>
void WriteIfNotEmpty(const char* key, Json& json, const T& value) {
    if (!value.empty()) json[key] = value;
}

// Ends every element, so it also makes an object of one that has no member.
void WriteExtensionMembers(Json& json, const Json& extensionsAndExtras) {
    // Without this, an element at its defaults would appear as null. In a list of nodes it must be
    // {}, and it cannot be skipped, because other elements refer to nodes by position.
    if (json.is_null()) json = Json::object();
    // Members are placed beside those of the element, not nested. A key that is already there is
    // overwritten.
    for (auto member = extensionsAndExtras.begin(); member != extensionsAndExtras.end(); ++member)
        json[member.key()] = member.value();
}

}  // namespace

// These overloads are static in gltf, not in the unnamed namespace, because lookup by argument
// type does not search an unnamed namespace. Each one also stands above the first that needs it:
// the library must see the conversion of a part when it converts the whole.
static void to_json(Json& json, const Asset& asset) {
    WriteIfNotEmpty("copyright", json, asset.copyright);
    WriteIfNotEmpty("generator", json, asset.generator);
    WriteIfNotEmpty("minVersion", json, asset.minVersion);
    WriteIfNotEmpty("version", json, asset.version);
    WriteExtensionMembers(json, asset.extensionsAndExtras);
}

static void to_json(Json& json, const Accessor::Sparse::Indices& indices) {
    WriteIfNotDefault("componentType", json, indices.componentType, Accessor::ComponentType::None);
    // Here the mark for a missing view is UINT32_MAX, unlike the kNone that accessors and images
    // use.
    WriteIfNotDefault("bufferView", json, indices.bufferView, UINT32_MAX);
    WriteIfNotDefault("byteOffset", json, indices.byteOffset, 0);
    WriteExtensionMembers(json, indices.extensionsAndExtras);
}

static void to_json(Json& json, const Accessor::Sparse::Values& values) {
    WriteIfNotDefault("bufferView", json, values.bufferView, UINT32_MAX);
    WriteIfNotDefault("byteOffset", json, values.byteOffset, 0);
    WriteExtensionMembers(json, values.extensionsAndExtras);
}

static void to_json(Json& json, const Accessor::Sparse& sparse) {
    // Since -1 stands for a missing count, a count of 0 is written.
    WriteIfNotDefault("count", json, sparse.count, -1);
    // Both parts are written unconditionally, and come out as {} when they hold nothing but
    // defaults.
    json["indices"] = sparse.indices;
    json["values"] = sparse.values;
    WriteExtensionMembers(json, sparse.extensionsAndExtras);
}

static void to_json(Json& json, const Accessor& accessor) {
    // References are compared with kNone, not 0, because 0 names the first element and has to be
    // written.
    WriteIfNotDefault("bufferView", json, accessor.bufferView, kNone);
    WriteIfNotDefault("byteOffset", json, accessor.byteOffset, 0);
    WriteIfNotDefault("componentType", json, accessor.componentType, Accessor::ComponentType::None);
    WriteIfNotDefault("count", json, accessor.count, 0);
    WriteIfNotEmpty("max", json, accessor.max);
    WriteIfNotEmpty("min", json, accessor.min);
    WriteIfNotEmpty("name", json, accessor.name);
    WriteIfNotDefault("normalized", json, accessor.normalized, false);
    WriteIfNotEmpty("sparse", json, accessor.sparse);
    // A type of None is left out here and so never reaches the exception in ValueOf; another value
    // without a text does.
    WriteIfNotDefault("type", json, accessor.type, Accessor::Type::None);
    WriteExtensionMembers(json, accessor.extensionsAndExtras);
}

static void to_json(Json& json, const Animation::Channel::Target& target) {
    WriteIfNotDefault("node", json, target.node, kNone);
    WriteIfNotEmpty("path", json, target.path);
    WriteExtensionMembers(json, target.extensionsAndExtras);
}

static void to_json(Json& json, const Animation::Channel& channel) {
    WriteIfNotDefault("sampler", json, channel.sampler, kNone);
    // Written even when the target has no node or path, so that a channel has this member in every
    // case.
    json["target"] = channel.target;
    WriteExtensionMembers(json, channel.extensionsAndExtras);
}

static void to_json(Json& json, const Animation::Sampler& sampler) {
    WriteIfNotDefault("input", json, sampler.input, kNone);
    WriteIfNotDefault("output", json, sampler.output, kNone);
    // Linear is what glTF assumes when the member is absent, so nothing is lost by leaving it out.
    WriteIfNotDefault("interpolation", json, sampler.interpolation,
                      Animation::Sampler::Interpolation::Linear);
    WriteExtensionMembers(json, sampler.extensionsAndExtras);
}

static void to_json(Json& json, const Animation& animation) {
    WriteIfNotEmpty("channels", json, animation.channels);
    WriteIfNotEmpty("name", json, animation.name);
    WriteIfNotEmpty("samplers", json, animation.samplers);
    WriteExtensionMembers(json, animation.extensionsAndExtras);
}

static void to_json(Json& json, const Buffer& buffer) {
    // Only the length is written, not the bytes, so byteLength must already agree with the data
    // when the conversion starts.
    WriteIfNotDefault("byteLength", json, buffer.byteLength, 0);
    WriteIfNotEmpty("name", json, buffer.name);
    WriteIfNotEmpty("uri", json, buffer.uri);
    WriteExtensionMembers(json, buffer.extensionsAndExtras);
}

static void to_json(Json& json, const BufferView& view) {
    WriteIfNotDefault("buffer", json, view.buffer, kNone);
    WriteIfNotDefault("byteLength", json, view.byteLength, 0);
    WriteIfNotDefault("byteOffset", json, view.byteOffset, 0);
    // A stride of 0 means tightly packed elements, which glTF expresses by leaving the member out.
    WriteIfNotDefault("byteStride", json, view.byteStride, 0);
    WriteIfNotEmpty("name", json, view.name);
    WriteIfNotDefault("target", json, view.target, BufferView::TargetType::None);
    WriteExtensionMembers(json, view.extensionsAndExtras);
}

static void to_json(Json& json, const Camera::Orthographic& projection) {
    WriteIfNotDefault("xmag", json, projection.xmag, Camera::Orthographic::kUnset);
    WriteIfNotDefault("ymag", json, projection.ymag, Camera::Orthographic::kUnset);
    // The depth limits are compared with the negative of kUnset, the magnifications with kUnset
    // itself. Mixing up the signs would write unset members and could drop real ones.
    WriteIfNotDefault("zfar", json, projection.zfar, -Camera::Orthographic::kUnset);
    WriteIfNotDefault("znear", json, projection.znear, -Camera::Orthographic::kUnset);
    WriteExtensionMembers(json, projection.extensionsAndExtras);
}

static void to_json(Json& json, const Camera::Perspective& projection) {
    WriteIfNotDefault("aspectRatio", json, projection.aspectRatio, 0);
    WriteIfNotDefault("yfov", json, projection.yfov, 0);
    // A far distance of 0 is left out, and glTF reads a perspective without one as an infinite
    // projection.
    WriteIfNotDefault("zfar", json, projection.zfar, 0);
    WriteIfNotDefault("znear", json, projection.znear, 0);
    WriteExtensionMembers(json, projection.extensionsAndExtras);
}

static void to_json(Json& json, const Camera& camera) {
    WriteIfNotEmpty("name", json, camera.name);
    WriteIfNotDefault("type", json, camera.type, Camera::Type::None);
    WriteExtensionMembers(json, camera.extensionsAndExtras);
    // Only the projection that matches the type is written; values held in the other one are
    // dropped. This comes after the extension members, so the projection wins over a member of the
    // same name there.
    if (camera.type == Camera::Type::Perspective) json["perspective"] = camera.perspective;
    if (camera.type == Camera::Type::Orthographic) json["orthographic"] = camera.orthographic;
}

static void to_json(Json& json, const Image& image) {
    WriteIfNotDefault("bufferView", json, image.View(), kNone);
    WriteIfNotEmpty("mimeType", json, image.mimeType);
    WriteIfNotEmpty("name", json, image.name);
    WriteIfNotEmpty("uri", json, image.uri);
    WriteExtensionMembers(json, image.extensionsAndExtras);
}

static void to_json(Json& json, const Material::TextureInfo& info) {
    WriteIfNotDefault("index", json, info.index, kNone);
    WriteIfNotDefault("texCoord", json, info.texCoord, 0);
    WriteExtensionMembers(json, info.extensionsAndExtras);
}

static void to_json(Json& json, const Material::NormalTextureInfo& info) {
    WriteIfNotDefault("scale", json, info.scale, 1);
    // Adds the shared members to the same object, so the scale written above stays. The cast
    // selects the overload for the base; without it this function would call itself without end.
    to_json(json, static_cast<const Material::TextureInfo&>(info));
}

static void to_json(Json& json, const Material::OcclusionTextureInfo& info) {
    WriteIfNotDefault("strength", json, info.strength, 1);
    // As for normal textures, the base conversion fills in the rest of this object and ends it
    // with the extension members.
    to_json(json, static_cast<const Material::TextureInfo&>(info));
}

static void to_json(Json& json, const Material::PbrMetallicRoughness& pbr) {
    // The default is opaque white. When one component differs, all of them are written, since the
    // member is compared and stored as a whole.
    WriteIfNotDefault("baseColorFactor", json, pbr.baseColorFactor, Material::PbrMetallicRoughness::kWhite);
    WriteIfNotEmpty("baseColorTexture", json, pbr.baseColorTexture);
    WriteIfNotDefault("metallicFactor", json, pbr.metallicFactor, 1);
    WriteIfNotEmpty("metallicRoughnessTexture", json, pbr.metallicRoughnessTexture);
    WriteIfNotDefault("roughnessFactor", json, pbr.roughnessFactor, 1);
    WriteExtensionMembers(json, pbr.extensionsAndExtras);
}

static void to_json(Json& json, const Material& material) {
    // Written whenever it differs from 0.5, whatever the alpha mode is, because members are
    // decided independently of one another.
    WriteIfNotDefault("alphaCutoff", json, material.alphaCutoff, 0.5f);
    WriteIfNotDefault("alphaMode", json, material.alphaMode, Material::AlphaMode::Opaque);
    WriteIfNotDefault("doubleSided", json, material.doubleSided, false);
    // The empty braces are an array of zeros, so a material that emits no light has no such
    // member.
    WriteIfNotDefault("emissiveFactor", json, material.emissiveFactor, {});
    WriteIfNotEmpty("emissiveTexture", json, material.emissiveTexture);
    WriteIfNotEmpty("name", json, material.name);
    WriteIfNotEmpty("normalTexture", json, material.normalTexture);
    WriteIfNotEmpty("occlusionTexture", json, material.occlusionTexture);
    WriteIfNotEmpty("pbrMetallicRoughness", json, material.pbrMetallicRoughness);
    WriteExtensionMembers(json, material.extensionsAndExtras);
}

static void to_json(Json& json, const Primitive& primitive) {
    WriteIfNotEmpty("attributes", json, primitive.attributes);
    // Left out for a primitive without indices, which is then drawn from its attributes in order.
    WriteIfNotDefault("indices", json, primitive.indices, kNone);
    WriteIfNotDefault("material", json, primitive.material, kNone);
    // A reader assumes triangles when the mode is missing, so every other mode has to be written.
    WriteIfNotDefault("mode", json, primitive.mode, Primitive::Mode::Triangles);
    WriteIfNotEmpty("targets", json, primitive.targets);
    WriteExtensionMembers(json, primitive.extensionsAndExtras);
}

static void to_json(Json& json, const Mesh& mesh) {
    WriteIfNotEmpty("name", json, mesh.name);
    WriteIfNotEmpty("primitives", json, mesh.primitives);
    WriteIfNotEmpty("weights", json, mesh.weights);
    WriteExtensionMembers(json, mesh.extensionsAndExtras);
}

static void to_json(Json& json, const Node& node) {
    WriteIfNotDefault("camera", json, node.camera, kNone);
    WriteIfNotEmpty("children", json, node.children);
    // An identity matrix is left out, in line with GetNodeWorldMatrix, which takes it to mean that
    // translation, rotation and scale apply.
    WriteIfNotDefault("matrix", json, node.matrix, kIdentity);
    WriteIfNotDefault("mesh", json, node.mesh, kNone);
    WriteIfNotEmpty("name", json, node.name);
    // The components are in the order x, y, z, w, so this default is the quaternion that does not
    // turn.
    WriteIfNotDefault("rotation", json, node.rotation, {0, 0, 0, 1});
    WriteIfNotDefault("scale", json, node.scale, {1, 1, 1});
    WriteIfNotDefault("skin", json, node.skin, kNone);
    WriteIfNotDefault("translation", json, node.translation, {});
    WriteIfNotEmpty("weights", json, node.weights);
    WriteExtensionMembers(json, node.extensionsAndExtras);
}

static void to_json(Json& json, const Sampler& sampler) {
    WriteIfNotEmpty("name", json, sampler.name);
    // The filters have no default in glTF: None means that the choice is left to the reader. The
    // wrapping modes below do have one, Repeat.
    WriteIfNotDefault("magFilter", json, sampler.magFilter, Sampler::MagFilter::None);
    WriteIfNotDefault("minFilter", json, sampler.minFilter, Sampler::MinFilter::None);
    WriteIfNotDefault("wrapS", json, sampler.wrapS, Sampler::WrappingMode::Repeat);
    WriteIfNotDefault("wrapT", json, sampler.wrapT, Sampler::WrappingMode::Repeat);
    WriteExtensionMembers(json, sampler.extensionsAndExtras);
}

static void to_json(Json& json, const Scene& scene) {
    WriteIfNotEmpty("name", json, scene.name);
    WriteIfNotEmpty("nodes", json, scene.nodes);
    WriteExtensionMembers(json, scene.extensionsAndExtras);
}

static void to_json(Json& json, const Skin& skin) {
    WriteIfNotDefault("inverseBindMatrices", json, skin.inverseBindMatrices, kNone);
    // Optional in glTF, as are the inverse bind matrices; without the latter a reader takes
    // identity matrices.
    WriteIfNotDefault("skeleton", json, skin.skeleton, kNone);
    WriteIfNotEmpty("name", json, skin.name);
    WriteIfNotEmpty("joints", json, skin.joints);
    WriteExtensionMembers(json, skin.extensionsAndExtras);
}

static void to_json(Json& json, const Texture& texture) {
    WriteIfNotEmpty("name", json, texture.name);
    WriteIfNotDefault("sampler", json, texture.sampler, kNone);
    // May be missing, for instance when an extension supplies the image; the extension members
    // then carry that reference.
    WriteIfNotDefault("source", json, texture.source, kNone);
    WriteExtensionMembers(json, texture.extensionsAndExtras);
}

// Has external linkage, unlike the conversions above, so other translation units can convert a
// whole document.
void to_json(Json& json, const Document& document) {
    // Written unconditionally, because glTF requires the member. The lists below are left out when
    // empty, as glTF does not allow empty ones.
    json["asset"] = document.asset;
    WriteIfNotEmpty("accessors", json, document.accessors);
    WriteIfNotEmpty("animations", json, document.animations);
    WriteIfNotEmpty("buffers", json, document.buffers);
    WriteIfNotEmpty("bufferViews", json, document.bufferViews);
    WriteIfNotEmpty("cameras", json, document.cameras);
    WriteIfNotEmpty("images", json, document.images);
    WriteIfNotEmpty("materials", json, document.materials);
    WriteIfNotEmpty("meshes", json, document.meshes);
    WriteIfNotEmpty("nodes", json, document.nodes);
    WriteIfNotEmpty("samplers", json, document.samplers);
    // Scene 0 is written as well; only kNone, for a document that names no scene to show, leaves
    // the member out.
    WriteIfNotDefault("scene", json, document.scene, kNone);
    WriteIfNotEmpty("scenes", json, document.scenes);
    WriteIfNotEmpty("skins", json, document.skins);
    WriteIfNotEmpty("textures", json, document.textures);
    WriteIfNotEmpty("extensionsUsed", json, document.extensionsUsed);
    WriteIfNotEmpty("extensionsRequired", json, document.extensionsRequired);
    WriteExtensionMembers(json, document.extensionsAndExtras);
}

}  // namespace gltf
