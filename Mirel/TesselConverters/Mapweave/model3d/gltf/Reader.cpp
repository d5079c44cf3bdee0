/*
 * Turns parsed JSON into the structs of a Document. The JSON library calls the from_json for
 * Document, which reads each member through ReadRequired or ReadOptional; these pass the value to
 * a Convert chosen by the field's type, and Convert calls the library again for nested elements.
 * Absent optional members leave the field's default in place. Extensions and extras are kept as
 * raw JSON.
 */
#include "com/Numbers.h"
#include "model3d/gltf/EnumerationTexts.h"

// Each from_json reads into a default-constructed element, and reports the first required member it misses.
namespace gltf {
namespace {

// The order of the branches matters: enumerations with texts are enumerations too, and would be
// read as numbers if the second test came first. bool is kept out of the integers so that only
// true and false are accepted for it.
template <class T>
void Convert(const Json& json, T& field) {
    if constexpr (TextEnumeration<T>) {
        const auto text = json.get<std::string>();
        const auto found = std::ranges::find(Texts<T>::kList, text);
        if (found == Texts<T>::kList.end()) throw invalid_gltf_document(Texts<T>::kUnknown, text);
        // "CUBICSPLINE" is at position 2 and kFirst is 0 there, which gives
        // Interpolation::CubicSpline.
        field = T(found - Texts<T>::kList.begin() + Texts<T>::kFirst);
    } else if constexpr (std::is_enum_v<T>) {
        // The JSON number is the member's value, so 5126 becomes ComponentType::Float.
        field = T(std::underlying_type_t<T>(Truncate<int64_t>(json.get<double>())));
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        field = T(ReadInteger(json));
    } else {
        // For a struct, the library makes a fresh element, calls its from_json and assigns the
        // result, so nothing that the field held before remains.
        field = json.get<T>();
    }
}

// Must stay above the overload for vectors. Attributes is a std::map, so argument-dependent lookup
// does not search this namespace for it, and the vector of morph targets would fall back to the
// general template.
void Convert(const Json& json, Primitive::Attributes& attributes) {
    for (const auto& [name, value] : json.get<Json::object_t>()) Convert(value, attributes[name]);
}

template <class T>
void Convert(const Json& json, std::vector<T>& elements) {
    // For another kind, the conversion raises the JSON library's error.
    if (!json.is_array()) json.get<std::vector<float>>();
    // Each element is added with its defaults first and then filled in place.
    for (const Json& item : json) Convert(item, elements.emplace_back());
}

// A member that is present but null counts as found and goes to Convert, where a text, number or
// array raises the library's error.
template <class T>
void ReadOptional(const char* key, const Json& json, T& field) {
    if (const Json* member = FindMember(json, {key})) Convert(*member, field);
}

// The error names only the key, not the element that misses it, as in "Required field not found :
// bufferView".
template <class T>
void ReadRequired(const char* key, const Json& json, T& field) {
    if (!FindMember(json, {key})) throw invalid_gltf_document("Required field not found", key);
    ReadOptional(key, json, field);
}

// Copies both members unread, so that unknown extensions are kept. The target starts as JSON null,
// and the first assignment by key turns it into an object; without either member it stays null.
void ReadExtensionMembers(const Json& json, Json& extensionsAndExtras) {
    for (const char* key : {"extensions", "extras"}) {
        if (const Json* member = FindMember(json, {key})) extensionsAndExtras[key] = *member;
    }
}

}  // namespace

// The JSON library's own conversion is undefined for a number beyond the range.
int64_t ReadInteger(const Json& json) {
    // The library converts no boolean to double, so booleans are handled first. Going through
    // double makes 3 and 3.0 alike; integers are exact up to 2^53.
    return json.is_boolean() ? json.get<bool>() : Truncate<int64_t>(json.get<double>());
}

// These conversions are static, not in the unnamed namespace, because the library finds them by
// argument-dependent lookup, which would not look in there. Those of parts stand above those of
// the elements that hold them.
static void from_json(const Json& json, Asset& asset) {
    ReadRequired("version", json, asset.version);
    ReadOptional("copyright", json, asset.copyright);
    ReadOptional("generator", json, asset.generator);
    ReadOptional("minVersion", json, asset.minVersion);
    ReadExtensionMembers(json, asset.extensionsAndExtras);
}

static void from_json(const Json& json, Accessor::Sparse::Indices& indices) {
    ReadRequired("bufferView", json, indices.bufferView);
    ReadRequired("componentType", json, indices.componentType);
    ReadOptional("byteOffset", json, indices.byteOffset);
    ReadExtensionMembers(json, indices.extensionsAndExtras);
}

static void from_json(const Json& json, Accessor::Sparse::Values& values) {
    ReadRequired("bufferView", json, values.bufferView);
    ReadOptional("byteOffset", json, values.byteOffset);
    ReadExtensionMembers(json, values.extensionsAndExtras);
}

// Runs only when the accessor has a sparse member, and then all three parts must be there.
// Otherwise count stays 0 and empty() is true.
static void from_json(const Json& json, Accessor::Sparse& sparse) {
    ReadRequired("count", json, sparse.count);
    ReadRequired("indices", json, sparse.indices);
    ReadRequired("values", json, sparse.values);
    ReadExtensionMembers(json, sparse.extensionsAndExtras);
}

static void from_json(const Json& json, Accessor& accessor) {
    ReadRequired("componentType", json, accessor.componentType);
    ReadRequired("count", json, accessor.count);
    ReadRequired("type", json, accessor.type);
    // Without this member the field stays kNone; in glTF such an accessor consists of zeros, apart
    // from its sparse values.
    ReadOptional("bufferView", json, accessor.bufferView);
    ReadOptional("byteOffset", json, accessor.byteOffset);
    ReadOptional("max", json, accessor.max);
    ReadOptional("min", json, accessor.min);
    ReadOptional("name", json, accessor.name);
    ReadOptional("normalized", json, accessor.normalized);
    ReadOptional("sparse", json, accessor.sparse);
    ReadExtensionMembers(json, accessor.extensionsAndExtras);
}

static void from_json(const Json& json, Animation::Channel::Target& target) {
    ReadRequired("path", json, target.path);
    // Optional because glTF lets an extension name the target instead.
    ReadOptional("node", json, target.node);
    ReadExtensionMembers(json, target.extensionsAndExtras);
}

static void from_json(const Json& json, Animation::Channel& channel) {
    ReadRequired("sampler", json, channel.sampler);
    ReadRequired("target", json, channel.target);
    ReadExtensionMembers(json, channel.extensionsAndExtras);
}

static void from_json(const Json& json, Animation::Sampler& sampler) {
    ReadRequired("input", json, sampler.input);
    ReadRequired("output", json, sampler.output);
    // Linear stays when no interpolation is named, while an unknown name throws in Convert.
    ReadOptional("interpolation", json, sampler.interpolation);
    ReadExtensionMembers(json, sampler.extensionsAndExtras);
}

static void from_json(const Json& json, Animation& animation) {
    ReadRequired("channels", json, animation.channels);
    ReadRequired("samplers", json, animation.samplers);
    ReadOptional("name", json, animation.name);
    ReadExtensionMembers(json, animation.extensionsAndExtras);
}

// Reads only the description. The bytes come later, from LoadBuffer in Glb.cpp, which takes an
// empty uri to mean the binary chunk.
static void from_json(const Json& json, Buffer& buffer) {
    ReadRequired("byteLength", json, buffer.byteLength);
    ReadOptional("name", json, buffer.name);
    ReadOptional("uri", json, buffer.uri);
    ReadExtensionMembers(json, buffer.extensionsAndExtras);
}

static void from_json(const Json& json, BufferView& view) {
    ReadRequired("buffer", json, view.buffer);
    ReadRequired("byteLength", json, view.byteLength);
    ReadOptional("byteOffset", json, view.byteOffset);
    // Stays 0 when absent, which stands for elements without gaps.
    ReadOptional("byteStride", json, view.byteStride);
    ReadOptional("name", json, view.name);
    ReadOptional("target", json, view.target);
    ReadExtensionMembers(json, view.extensionsAndExtras);
}

static void from_json(const Json& json, Camera::Orthographic& projection) {
    ReadRequired("xmag", json, projection.xmag);
    ReadRequired("ymag", json, projection.ymag);
    ReadRequired("zfar", json, projection.zfar);
    ReadRequired("znear", json, projection.znear);
    ReadExtensionMembers(json, projection.extensionsAndExtras);
}

static void from_json(const Json& json, Camera::Perspective& projection) {
    ReadRequired("yfov", json, projection.yfov);
    ReadRequired("znear", json, projection.znear);
    // In glTF, a missing aspectRatio means that of the viewport and a missing zfar an infinite
    // projection; both remain 0 here.
    ReadOptional("aspectRatio", json, projection.aspectRatio);
    ReadOptional("zfar", json, projection.zfar);
    ReadExtensionMembers(json, projection.extensionsAndExtras);
}

// The type must be read first, since it decides which projection is required. A "perspective"
// camera without that member throws, and an orthographic member beside it is ignored.
static void from_json(const Json& json, Camera& camera) {
    ReadRequired("type", json, camera.type);
    ReadOptional("name", json, camera.name);
    if (camera.type == Camera::Type::Orthographic) ReadRequired("orthographic", json, camera.orthographic);
    if (camera.type == Camera::Type::Perspective) ReadRequired("perspective", json, camera.perspective);
    ReadExtensionMembers(json, camera.extensionsAndExtras);
}

// Requires nothing, because uri and bufferView stand in for each other.
static void from_json(const Json& json, Image& image) {
    ReadOptional("bufferView", json, image.bufferView);
    ReadOptional("mimeType", json, image.mimeType);
    ReadOptional("name", json, image.name);
    ReadOptional("uri", json, image.uri);
    ReadExtensionMembers(json, image.extensionsAndExtras);
}

static void from_json(const Json& json, Material::TextureInfo& info) {
    ReadRequired("index", json, info.index);
    ReadOptional("texCoord", json, info.texCoord);
    ReadExtensionMembers(json, info.extensionsAndExtras);
}

static void from_json(const Json& json, Material::NormalTextureInfo& info) {
    // The cast selects the overload for the base struct; without it this function would call
    // itself without end.
    from_json(json, static_cast<Material::TextureInfo&>(info));
    ReadOptional("scale", json, info.scale);
}

static void from_json(const Json& json, Material::OcclusionTextureInfo& info) {
    from_json(json, static_cast<Material::TextureInfo&>(info));
    ReadOptional("strength", json, info.strength);
}

static void from_json(const Json& json, Material::PbrMetallicRoughness& pbr) {
    // The library asks for four numbers, so a shorter array raises its error instead of leaving
    // defaults in the rest.
    ReadOptional("baseColorFactor", json, pbr.baseColorFactor);
    ReadOptional("baseColorTexture", json, pbr.baseColorTexture);
    ReadOptional("metallicFactor", json, pbr.metallicFactor);
    ReadOptional("metallicRoughnessTexture", json, pbr.metallicRoughnessTexture);
    ReadOptional("roughnessFactor", json, pbr.roughnessFactor);
    ReadExtensionMembers(json, pbr.extensionsAndExtras);
}

// Textures that are absent keep the index kNone, so their empty() stays true.
static void from_json(const Json& json, Material& material) {
    ReadOptional("alphaMode", json, material.alphaMode);
    ReadOptional("alphaCutoff", json, material.alphaCutoff);
    ReadOptional("doubleSided", json, material.doubleSided);
    ReadOptional("emissiveFactor", json, material.emissiveFactor);
    ReadOptional("emissiveTexture", json, material.emissiveTexture);
    ReadOptional("name", json, material.name);
    ReadOptional("normalTexture", json, material.normalTexture);
    ReadOptional("occlusionTexture", json, material.occlusionTexture);
    ReadOptional("pbrMetallicRoughness", json, material.pbrMetallicRoughness);
    ReadExtensionMembers(json, material.extensionsAndExtras);
}

// Only the attributes are required. Without `indices` the vertices are used in their stored order,
// and without `mode` they form triangles.
static void from_json(const Json& json, Primitive& primitive) {
    ReadRequired("attributes", json, primitive.attributes);
    ReadOptional("indices", json, primitive.indices);
    ReadOptional("material", json, primitive.material);
    ReadOptional("mode", json, primitive.mode);
    ReadOptional("targets", json, primitive.targets);
    ReadExtensionMembers(json, primitive.extensionsAndExtras);
}

static void from_json(const Json& json, Mesh& mesh) {
    ReadRequired("primitives", json, mesh.primitives);
    ReadOptional("name", json, mesh.name);
    ReadOptional("weights", json, mesh.weights);
    ReadExtensionMembers(json, mesh.extensionsAndExtras);
}

// Reads the matrix as well as rotation, scale and translation if both are there, and does not
// choose between them. A matrix of fewer than 16 numbers raises the library's error.
static void from_json(const Json& json, Node& node) {
    ReadOptional("camera", json, node.camera);
    ReadOptional("children", json, node.children);
    ReadOptional("matrix", json, node.matrix);
    ReadOptional("mesh", json, node.mesh);
    ReadOptional("name", json, node.name);
    ReadOptional("rotation", json, node.rotation);
    ReadOptional("scale", json, node.scale);
    ReadOptional("skin", json, node.skin);
    ReadOptional("translation", json, node.translation);
    ReadOptional("weights", json, node.weights);
    ReadExtensionMembers(json, node.extensionsAndExtras);
}

static void from_json(const Json& json, Sampler& sampler) {
    // Filters and wrapping modes are numbers in the JSON, so 9729 gives MagFilter::Linear; an
    // absent filter stays None.
    ReadOptional("magFilter", json, sampler.magFilter);
    ReadOptional("minFilter", json, sampler.minFilter);
    ReadOptional("name", json, sampler.name);
    ReadOptional("wrapS", json, sampler.wrapS);
    ReadOptional("wrapT", json, sampler.wrapT);
    ReadExtensionMembers(json, sampler.extensionsAndExtras);
}

static void from_json(const Json& json, Scene& scene) {
    ReadOptional("name", json, scene.name);
    ReadOptional("nodes", json, scene.nodes);
    ReadExtensionMembers(json, scene.extensionsAndExtras);
}

static void from_json(const Json& json, Skin& skin) {
    ReadRequired("joints", json, skin.joints);
    // Stays kNone when absent, which in glTF means identity matrices for all joints.
    ReadOptional("inverseBindMatrices", json, skin.inverseBindMatrices);
    ReadOptional("name", json, skin.name);
    ReadOptional("skeleton", json, skin.skeleton);
    ReadExtensionMembers(json, skin.extensionsAndExtras);
}

static void from_json(const Json& json, Texture& texture) {
    ReadOptional("name", json, texture.name);
    // A texture without a sampler keeps kNone; glTF then repeats the image and leaves the filters
    // open.
    ReadOptional("sampler", json, texture.sampler);
    ReadOptional("source", json, texture.source);
    ReadExtensionMembers(json, texture.extensionsAndExtras);
}

// Only `asset` is required, and it is read first, so JSON that is no glTF document, even one whose
// top level is not an object, fails here before the arrays are converted. Absent arrays stay
// empty, and an absent `scene` stays kNone.
void from_json(const Json& json, Document& document) {
    ReadRequired("asset", json, document.asset);
    ReadOptional("accessors", json, document.accessors);
    ReadOptional("animations", json, document.animations);
    ReadOptional("buffers", json, document.buffers);
    ReadOptional("bufferViews", json, document.bufferViews);
    ReadOptional("cameras", json, document.cameras);
    ReadOptional("materials", json, document.materials);
    ReadOptional("meshes", json, document.meshes);
    ReadOptional("nodes", json, document.nodes);
    ReadOptional("images", json, document.images);
    ReadOptional("samplers", json, document.samplers);
    ReadOptional("scene", json, document.scene);
    ReadOptional("scenes", json, document.scenes);
    ReadOptional("skins", json, document.skins);
    ReadOptional("textures", json, document.textures);
    ReadOptional("extensionsUsed", json, document.extensionsUsed);
    ReadOptional("extensionsRequired", json, document.extensionsRequired);
    ReadExtensionMembers(json, document.extensionsAndExtras);
}

}  // namespace gltf
