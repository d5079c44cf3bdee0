/*
 * Holds a whole glTF document in memory as plain structs, which the JSON conversions read and
 * write and the GLB functions complete with the bytes of the buffers. The members of the elements
 * have initial values, so a reader only has to overwrite what it finds. Because references are
 * positions in vectors, removing or reordering elements breaks the indices that lead to the moved
 * ones, while appending with Add leaves them intact.
 */
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>

#include "com/Bytes.h"

// A glTF 2.0 document as plain values. Elements name each other by index, and nothing checks that an index
// leads anywhere: follow it with Find. `extensionsAndExtras` holds an element's members of those two names.
namespace gltf {

using Json = nlohmann::json;

// Marks an absent reference. It is negative because 0 is the first element, and Find gives null
// for it.
inline constexpr int32_t kNone = -1;

// The cast turns a negative index into a huge one, so one comparison covers both ends: -1 becomes
// 2^64 - 1. The pointer leads into the vector and may dangle once that grows.
template <class T>
const T* Find(const std::vector<T>& elements, int64_t index) {
    return uint64_t(index) < elements.size() ? &elements[index] : nullptr;
}

// Appends the element and gives its index.
template <class T>
int32_t Add(std::vector<T>& elements, T element) {
    elements.push_back(std::move(element));
    return int32_t(elements.size() - 1);
}

// The value at a path of member names; null when there is none.
const Json* FindMember(const Json& value, std::initializer_list<const char*> path);

class invalid_gltf_document : public std::runtime_error {
public:
    explicit invalid_gltf_document(const std::string& message) : runtime_error(message) {}
    // Joins both texts, as in "Required field not found : asset".
    invalid_gltf_document(const std::string& message, const std::string& detail)
        : runtime_error(message + " : " + detail) {}
};

struct Asset {
    std::string copyright;
    std::string generator;
    std::string minVersion;
    // The reader requires this member, so the default serves documents that are built in memory.
    std::string version = "2.0";
    Json extensionsAndExtras;
};

struct Accessor {
    // These are the numbers that stand in the JSON. The reader casts them without a lookup, so a
    // value outside this list can turn up; AccessorReader gives 0 for it.
    enum class ComponentType : uint16_t {
        None = 0,
        Byte = 5120,
        UnsignedByte = 5121,
        Short = 5122,
        UnsignedShort = 5123,
        UnsignedInt = 5125,
        Float = 5126
    };
    // The order must match the list in Texts<Accessor::Type>, which begins at Scalar.
    enum class Type : uint8_t { None, Scalar, Vec2, Vec3, Vec4, Mat2, Mat3, Mat4 };

    // Replaces `count` elements of the accessor: `indices` says which ones, `values` holds their
    // new contents.
    struct Sparse {
        struct Indices {
            uint32_t bufferView = 0;
            uint32_t byteOffset = 0;
            ComponentType componentType = ComponentType::None;
            Json extensionsAndExtras;
        };
        struct Values {
            uint32_t bufferView = 0;
            uint32_t byteOffset = 0;
            Json extensionsAndExtras;
        };

        int32_t count = 0;
        Indices indices;
        Values values;
        Json extensionsAndExtras;

        bool empty() const { return count == 0; }
    };

    int32_t bufferView = kNone;
    // Counted from the start of the buffer view, not of the buffer.
    uint32_t byteOffset = 0;
    uint32_t count = 0;
    bool normalized = false;
    ComponentType componentType = ComponentType::None;
    Type type = Type::None;
    Sparse sparse;
    std::string name;
    std::vector<float> max;
    std::vector<float> min;
    Json extensionsAndExtras;
};

// A channel ties a sampler to one property of a node. Its `sampler` is an index into the samplers
// of this animation, not into Document::samplers, which describe texture filtering.
struct Animation {
    struct Channel {
        struct Target {
            int32_t node = kNone;
            std::string path;
            Json extensionsAndExtras;
        };

        int32_t sampler = kNone;
        Target target;
        Json extensionsAndExtras;
    };

    struct Sampler {
        enum class Interpolation : int32_t { Linear, Step, CubicSpline };

        // Both are accessor indices: `input` has the times of the key frames, `output` the values
        // at those times.
        int32_t input = kNone;
        int32_t output = kNone;
        Interpolation interpolation = Interpolation::Linear;
        Json extensionsAndExtras;
    };

    std::string name;
    std::vector<Channel> channels;
    std::vector<Sampler> samplers;
    Json extensionsAndExtras;
};

struct Buffer {
    // Ends before the comma, so the payload starts one character after the prefix.
    static constexpr std::string_view kDataUriPrefix = "data:application/octet-stream;base64";

    uint32_t byteLength = 0;
    std::string name;
    std::string uri;
    Json extensionsAndExtras;
    // Filled when a GLB file is loaded. After base64 decoding it can be up to two bytes longer
    // than byteLength, so use only the first byteLength bytes.
    Bytes data;

    bool HasDataUri() const noexcept { return uri.starts_with(kDataUriPrefix); }
};

struct BufferView {
    enum class TargetType : uint16_t { None = 0, ArrayBuffer = 34962, ElementArrayBuffer = 34963 };

    std::string name;
    int32_t buffer = kNone;
    uint32_t byteOffset = 0;
    uint32_t byteLength = 0;
    // 0 means that the elements follow each other without gaps; AccessorReader then works out the
    // step from the accessor's type.
    uint32_t byteStride = 0;
    TargetType target = TargetType::None;
    Json extensionsAndExtras;
};

struct Camera {
    enum class Type : int32_t { None, Orthographic, Perspective };

    struct Orthographic {
        // The initial bound, negated for the two depths. Reading a projection requires all four
        // members, so none of these values remains after it.
        static constexpr float kUnset = 10000;

        float xmag = kUnset;
        float ymag = kUnset;
        float zfar = -kUnset;
        float znear = -kUnset;
        Json extensionsAndExtras;
    };

    struct Perspective {
        float aspectRatio = 0;
        float yfov = 0;
        float zfar = 0;
        float znear = 0;
        Json extensionsAndExtras;
    };

    std::string name;
    // Decides which of the two projections counts; the reader leaves the other at its defaults.
    Type type = Type::None;
    Orthographic orthographic;
    Perspective perspective;
    Json extensionsAndExtras;
};

struct Image {
    // 0 is also the index of a real view, so ask View() instead of testing this field.
    int32_t bufferView = 0;
    std::string name;
    std::string uri;
    std::string mimeType;
    Json extensionsAndExtras;

    // An image that is given by its uri has no view, whatever the field holds.
    int32_t View() const { return uri.empty() ? bufferView : kNone; }
};

struct Material {
    enum class AlphaMode : uint8_t { Opaque, Mask, Blend };

    struct TextureInfo {
        int32_t index = kNone;
        int32_t texCoord = 0;
        Json extensionsAndExtras;

        // The index alone decides; texCoord means nothing without a texture.
        bool empty() const { return index == kNone; }
    };
    struct NormalTextureInfo : TextureInfo {
        float scale = 1;
    };
    struct OcclusionTextureInfo : TextureInfo {
        float strength = 1;
    };

    struct PbrMetallicRoughness {
        static constexpr std::array<float, 4> kWhite{1, 1, 1, 1};

        std::array<float, 4> baseColorFactor = kWhite;
        TextureInfo baseColorTexture;
        float roughnessFactor = 1;
        float metallicFactor = 1;
        TextureInfo metallicRoughnessTexture;
        Json extensionsAndExtras;

        // True while both textures are absent and the factors have their defaults. Those are 1,
        // which a float holds exactly, so == is enough here.
        bool empty() const {
            return baseColorTexture.empty() && metallicRoughnessTexture.empty() && roughnessFactor == 1 &&
                   metallicFactor == 1 && baseColorFactor == kWhite;
        }
    };

    // Counts for AlphaMode::Mask alone, where a smaller alpha makes the surface invisible.
    float alphaCutoff = 0.5f;
    AlphaMode alphaMode = AlphaMode::Opaque;
    bool doubleSided = false;
    NormalTextureInfo normalTexture;
    OcclusionTextureInfo occlusionTexture;
    PbrMetallicRoughness pbrMetallicRoughness;
    TextureInfo emissiveTexture;
    std::array<float, 3> emissiveFactor{};
    std::string name;
    Json extensionsAndExtras;
};

struct Primitive {
    // The position of each member is its number in the JSON, 4 for Triangles and 5 for
    // TriangleStrip, so the order must stay.
    enum class Mode : uint8_t { Points, Lines, LineLoop, LineStrip, Triangles, TriangleStrip, TriangleFan };
    using Attributes = std::map<std::string, uint32_t>;

    int32_t indices = kNone;
    int32_t material = kNone;
    Mode mode = Mode::Triangles;
    Attributes attributes;
    // Morph targets: each maps attribute names to accessors of displacements, which the weights of
    // the mesh or node scale.
    std::vector<Attributes> targets;
    Json extensionsAndExtras;

    // The index of the attribute's accessor, or kNone.
    int64_t Attribute(const std::string& name) const;
};

struct Mesh {
    std::string name;
    std::vector<float> weights;
    std::vector<Primitive> primitives;
    Json extensionsAndExtras;
};

// Column by column.
using Matrix = std::array<float, 16>;
// With columns stored one after another, a translation stands in elements 12 to 14.
inline constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Node {
    std::string name;
    int32_t camera = kNone;
    int32_t mesh = kNone;
    int32_t skin = kNone;
    // glTF gives a node either this matrix or the three members below. Both start as no change, so
    // the unused form has no effect.
    Matrix matrix = kIdentity;
    std::array<float, 4> rotation{0, 0, 0, 1};  // a unit quaternion: x, y, z, w
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 3> translation{};
    std::vector<int32_t> children;
    std::vector<float> weights;
    Json extensionsAndExtras;
};

struct Sampler {
    // None means that no filter was named and is not a glTF number. WrappingMode has no such
    // member, because glTF itself defaults to Repeat.
    enum class MagFilter : uint16_t { None = 0, Nearest = 9728, Linear = 9729 };
    enum class MinFilter : uint16_t {
        None = 0,
        Nearest = 9728,
        Linear = 9729,
        NearestMipMapNearest = 9984,
        LinearMipMapNearest = 9985,
        NearestMipMapLinear = 9986,
        LinearMipMapLinear = 9987
    };
    enum class WrappingMode : uint16_t { Repeat = 10497, ClampToEdge = 33071, MirroredRepeat = 33648 };

    std::string name;
    MagFilter magFilter = MagFilter::None;
    MinFilter minFilter = MinFilter::None;
    WrappingMode wrapS = WrappingMode::Repeat;
    WrappingMode wrapT = WrappingMode::Repeat;
    Json extensionsAndExtras;
};

struct Scene {
    std::string name;
    // The root nodes; the others are reached through Node::children.
    std::vector<uint32_t> nodes;
    Json extensionsAndExtras;
};

// `joints` and `skeleton` are node indices, and `inverseBindMatrices` is an accessor with a matrix
// for each joint.
struct Skin {
    int32_t inverseBindMatrices = kNone;
    int32_t skeleton = kNone;
    std::string name;
    std::vector<uint32_t> joints;
    Json extensionsAndExtras;
};

// `sampler` and `source` are indices into Document::samplers and Document::images.
struct Texture {
    std::string name;
    int32_t sampler = kNone;
    int32_t source = kNone;
    Json extensionsAndExtras;
};

struct Document {
    Asset asset;
    std::vector<Accessor> accessors;
    std::vector<Animation> animations;
    std::vector<Buffer> buffers;
    std::vector<BufferView> bufferViews;
    std::vector<Camera> cameras;
    std::vector<Image> images;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<Node> nodes;
    std::vector<Sampler> samplers;
    std::vector<Scene> scenes;
    std::vector<Skin> skins;
    std::vector<Texture> textures;
    int32_t scene = kNone;
    std::vector<std::string> extensionsUsed;
    std::vector<std::string> extensionsRequired;
    Json extensionsAndExtras;
};

// Limits for loading, without defaults, so the caller must set all three. A value equal to its
// limit passes. MaxBufferByteLength applies to each buffer alone, not to their sum.
struct ReadQuotas {
    uint32_t MaxBufferCount;
    uint32_t MaxFileSize;
    uint32_t MaxBufferByteLength;
};

// Both throw invalid_gltf_document, and the JSON library's errors for values of the wrong kind.
void from_json(const Json& json, Document& document);
void to_json(Json& json, const Document& document);

// A number or a boolean, without its fraction. Throws for any other kind.
int64_t ReadInteger(const Json& json);

}  // namespace gltf
