/*
 * Turns the JSON text of a model into an i3sModel and back. Reading parses the whole tree, then
 * looks up each part by its path, so that a missing part falls back to a default and only a
 * missing geometry list fails the call. The text links a geometry to its material and texture by
 * key, while the model links them by place in its vectors; DefinitionIndex translates on the way
 * in, and WriteDefinitions uses the places themselves as keys on the way out. Both directions
 * share the mix mode table.
 */
#include "platform/meshes/Qelm.h"

#include <algorithm>
#include <map>

#include "com/Numbers.h"
#include "model/runtime/JsonTree.h"
#include "platform/imaging/Codecs.h"

namespace i3sUtils {
namespace {

using model::JsonNode;

// Read by ReadMaterial and written by WriteMaterial, so a mode missing here is neither recognised
// nor written.
constexpr std::pair<ColorMixMode, TextView> kMixModes[] = {
    {ColorMixMode::Tint, u"tint"}, {ColorMixMode::Ignore, u"ignore"}, {ColorMixMode::Multiply, u"multiply"}};

// A null node where the path leads nowhere.
const JsonNode& At(const JsonNode& root, std::initializer_list<std::string_view> path) {
    // Static, because callers keep the returned reference after the call ends.
    static const JsonNode kAbsent;
    const JsonNode* node = &root;
    // Once a name is not found, node stays null through the remaining names.
    for (const std::string_view name : path) node = node ? node->Find(name) : nullptr;
    return node ? *node : kAbsent;
}

// The index must lie within the items; an item that is no number becomes NaN, so the values after
// it keep their places.
double NumberAt(const JsonNode& array, size_t index) {
    return array.items[index].IsNumber() ? array.items[index].real : kNaN;
}

std::vector<WKSPointZ> ReadTriples(const JsonNode& array) {
    // The division drops an incomplete last triple: 7 items give 2 triples, and the seventh is
    // ignored.
    std::vector<WKSPointZ> triples(array.items.size() / 3);
    for (size_t i = 0; i < triples.size(); ++i)
        triples[i] = {NumberAt(array, 3 * i), NumberAt(array, 3 * i + 1), NumberAt(array, 3 * i + 2)};
    return triples;
}

// Empty when there are fewer than three items; items after the third are ignored.
std::optional<WKSPointZ> ReadTriple(const JsonNode& array) {
    const auto triples = ReadTriples(array);
    return triples.empty() ? std::nullopt : std::optional(triples.front());
}

// Definitions are named by their keys, and numbered here by their places.
class DefinitionIndex {
public:
    explicit DefinitionIndex(const JsonNode& definitions) {
        // Of two equal keys, emplace keeps the first one's place. The keys are held as views, so
        // the definitions must outlive this index.
        for (size_t i = 0; i < definitions.items.size(); ++i) m_places.emplace(definitions.items[i].key, i);
    }

    int32_t Find(const JsonNode& name) const {
        const auto found = m_places.find(name.text);
        return found == m_places.end() ? -1 : found->second;
    }

private:
    std::map<std::string_view, int32_t> m_places;
};

i3sMaterial ReadMaterial(const JsonNode& parameters) {
    // Without a whole triple the colour is white.
    const auto [red, green, blue] = ReadTriple(At(parameters, {"diffuse"})).value_or(WKSPointZ{1, 1, 1});
    i3sMaterial material{red, green, blue, At(parameters, {"transparency"}).real};
    // A name that matches no entry leaves the mode at Tint, the default of i3sMaterial.
    for (const auto& [mode, name] : kMixModes) {
        if (EqualsNoCase(FromUtf8(At(parameters, {"externalColorMixMode"}).text), name))
            material.mixMode = mode;
    }
    return material;
}

// Only the first image counts. Missing or undecodable data still gives a texture, with an empty
// file, so that later textures keep their places.
i3sTexture ReadTexture(const JsonNode& images) {
    if (images.items.empty()) return {};
    return {DecodeBase64(At(images.items.front(), {"data"}).text).value_or(Bytes())};
}

i3sGeometry ReadGeometry(const JsonNode& attributes) {
    i3sGeometry geometry{ReadTriples(At(attributes, {"position", "values"})),
                         ReadTriples(At(attributes, {"normal", "values"}))};
    const size_t count = geometry.positions.size();
    // Normals are kept only when they pair up with the positions one to one and at least one
    // differs from zero.
    if (geometry.normals.size() != count ||
        size_t(std::ranges::count(geometry.normals, WKSPointZ())) == count)
        geometry.normals.clear();
    // Two numbers are needed for each position, so 3 positions take exactly 6; any other count
    // leaves the geometry without texture coordinates.
    if (const JsonNode& uv = At(attributes, {"uv0", "values"}); uv.items.size() == 2 * count) {
        for (size_t i = 0; i < count; ++i)
            geometry.texCoords.push_back({NumberAt(uv, 2 * i), NumberAt(uv, 2 * i + 1)});
    }
    return geometry;
}

// Nests `value` in objects, the first name outermost.
JsonNode Within(std::initializer_list<std::string_view> path, JsonNode value) {
    // Wraps from the innermost name outwards: for position, values it first makes an object
    // holding values, then puts that under position.
    for (auto name = std::rbegin(path); name != std::rend(path); ++name) {
        JsonNode object = JsonNode::Object();
        object.Add(*name, std::move(value));
        value = std::move(object);
    }
    return value;
}

void AddNumbers(JsonNode& array, const WKSPoint& point) {
    for (const double number : {point.X, point.Y}) array.items.push_back(JsonNode::Real(number));
}

void AddNumbers(JsonNode& array, const WKSPointZ& point) {
    for (const double number : {point.X, point.Y, point.Z}) array.items.push_back(JsonNode::Real(number));
}

// Gives one flat array; the overload of AddNumbers chosen by the point type adds two or three
// numbers for each point.
template <class Point>
JsonNode Numbers(const std::vector<Point>& points) {
    JsonNode array = JsonNode::Array();
    for (const Point& point : points) AddNumbers(array, point);
    return array;
}

JsonNode WriteMaterial(const i3sMaterial& material) {
    JsonNode parameters =
        Within({"diffuse"}, Numbers<WKSPointZ>({{material.red, material.green, material.blue}}));
    parameters.Add("transparency", JsonNode::Real(material.transparency));
    for (const auto& [mode, name] : kMixModes) {
        if (mode == material.mixMode) parameters.Add("externalColorMixMode", JsonNode::Text(ToUtf8(name)));
    }
    return Within({"params"}, std::move(parameters));
}

JsonNode WriteTexture(const i3sTexture& texture) {
    JsonNode images = JsonNode::Array();
    images.items.push_back(Within({"data"}, JsonNode::Text(EncodeBase64(texture.file))));
    // The type comes from the file's own bytes, since i3sTexture stores none.
    const TextView type = imaging::MimeType(imaging::DetectFormat(texture.file));
    JsonNode definition = Within({"encoding"}, JsonNode::Text("data:" + ToUtf8(type)));
    definition.Add("images", std::move(images));
    return definition;
}

JsonNode WriteGeometry(const i3sGeometry& geometry) {
    JsonNode attributes = Within({"position", "values"}, Numbers(geometry.positions));
    // Written even when there are none: the empty array reads back as no normals.
    attributes.Add("normal", Within({"values"}, Numbers(geometry.normals)));
    if (!geometry.texCoords.empty()) attributes.Add("uv0", Within({"values"}, Numbers(geometry.texCoords)));

    // A material of -1 is written as the text -1, which matches no key from WriteDefinitions and
    // so reads back as -1.
    JsonNode parameters = Within({"material"}, JsonNode::Text(std::to_string(geometry.material)));
    if (geometry.texture >= 0) parameters.Add("texture", JsonNode::Text(std::to_string(geometry.texture)));
    parameters.Add("vertexAttributes", std::move(attributes));
    return Within({"params"}, std::move(parameters));
}

template <class Definition>
JsonNode WriteDefinitions(const std::vector<Definition>& definitions, JsonNode (*write)(const Definition&)) {
    JsonNode object = JsonNode::Object();
    // The key is the place in decimal, the same text that WriteGeometry writes as a reference:
    // material 2 is found under key 2.
    for (size_t i = 0; i < definitions.size(); ++i) object.Add(std::to_string(i), write(definitions[i]));
    return object;
}

}  // namespace

HRESULT SimpleQELMParse(std::string_view text, i3sModel& result) {
    return Guarded([&] {
        const JsonNode root = model::ParseJson(text);
        const JsonNode& geometries = At(root, {"model", "geometries"});
        // Checked before the result is assigned, so this failure leaves the caller's model as it
        // was.
        if (geometries.type != JsonNode::Type::Array) return E_FAIL;
        result = {.pivotOffset = ReadTriple(At(root, {"model", "pivotOffset"}))};

        const JsonNode& materials = At(root, {"materialDefinitions"});
        const JsonNode& textures = At(root, {"textureDefinitions"});
        // Each definition adds exactly one entry, even an incomplete one, so the places in
        // DefinitionIndex are also indices into the result's vectors.
        for (const JsonNode& material : materials.items)
            result.materials.push_back(ReadMaterial(At(material, {"params"})));
        for (const JsonNode& texture : textures.items)
            result.textures.push_back(ReadTexture(At(texture, {"images"})));

        const DefinitionIndex materialIndex(materials), textureIndex(textures);
        for (const JsonNode& source : geometries.items) {
            auto& geometry =
                result.geometries.emplace_back(ReadGeometry(At(source, {"params", "vertexAttributes"})));
            geometry.material = materialIndex.Find(At(source, {"params", "material"}));
            geometry.texture = textureIndex.Find(At(source, {"params", "texture"}));
        }
        return S_OK;
    });
}

std::string WriteQELM(const i3sModel& source) {
    JsonNode geometries = JsonNode::Array();
    for (const i3sGeometry& geometry : source.geometries) geometries.items.push_back(WriteGeometry(geometry));
    JsonNode body = Within({"geometries"}, std::move(geometries));
    if (source.pivotOffset) body.Add("pivotOffset", Numbers<WKSPointZ>({*source.pivotOffset}));

    JsonNode root = Within({"materialDefinitions"}, WriteDefinitions(source.materials, WriteMaterial));
    root.Add("textureDefinitions", WriteDefinitions(source.textures, WriteTexture));
    root.Add("model", std::move(body));
    return model::PrintJson(root, model::JsonLayout::Compact);
}

bool IsTextured(const i3sGeometry& geometry, const std::vector<i3sTexture>& textures) {
    // The cast turns -1 into the largest size_t, so one comparison rules out both a missing
    // texture and an index past the end.
    return !geometry.texCoords.empty() && size_t(geometry.texture) < textures.size();
}

}  // namespace i3sUtils
