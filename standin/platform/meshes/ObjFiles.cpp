#include "platform/meshes/ObjFiles.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <fstream>
#include <numeric>
#include <sstream>

#include "com/Format.h"
#include "platform/geometry/Space.h"
#include "platform/imaging/PictureBudget.h"
#include "platform/imaging/TextureFiles.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/meshes/ObjText.h"
#include "platform/meshes/Tessellator.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace KoltUtil {
namespace {

using Triangle = std::array<tinyobj::index_t, 3>;

// "the texture \"a.png\" that m.mtl names": what a referring file names, and which file names it.
String NamedBy(TextView what, TextView name, TextView referrer) {
    const String named = referrer.empty() ? String() : u" that " + String(FileNameOf(referrer)) + u" names";
    return String(what) + u" \"" + String(name) + u"\"" + named;
}

// The model still converts without the texture, so the host learns of it beside the result.
void WarnOfTexture(TextView texture, TextView referrer, TextView reason) {
    MappingErrorUtil::SetErrorMsg(
        MappingErrorUtil::kConversionNote,
        NamedBy(u"the texture", texture, referrer) + u" is left out: " + String(reason));
}

void Append(std::vector<tinyobj::real_t>& values, std::initializer_list<tinyobj::real_t> added) {
    values.insert(values.end(), added);
}

// Unlike tinyobjloader's own, it opens only regular files and takes either separator.
class MaterialFiles : public tinyobj::MaterialReader {
public:
    explicit MaterialFiles(TextView model) : m_model(model) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* indices, std::string* warning, std::string* error) override {
        const String path = Locate(m_model, name);
        Bytes content;
        if (FAILED(ReadFile(path, content))) {
            MappingErrorUtil::SetErrorMsg(MappingErrorUtil::kConversionNote,
                                          NamedBy(u"the materials of", FromUtf8(name), m_model) +
                                              u" are left out: " + Unreadable(m_model, name, path));
            return false;
        }
        std::istringstream stream{std::string(AsChars(content))};
        const size_t earlier = materials->size();
        tinyobj::LoadMtl(indices, materials, &stream, warning, error);
        for (auto& material : std::span(*materials).subspan(earlier)) {
            std::string& texture = material.diffuse_texname;
            if (texture.empty()) continue;
            const std::string given = std::exchange(texture, ToUtf8(Locate(path, texture)));
            if (texture.empty()) WarnOfTexture(FromUtf8(given), path, Unreadable(path, given, {}));
        }
        return true;
    }

private:
    // Why a file that `referrer` names was not found, or was found and could not be read.
    String Unreadable(TextView referrer, const std::string& name, TextView found) const {
        if (!found.empty()) return u"it cannot be read";
        const String given = Given(referrer, name);
        if (!IsInsideFolder(given, FolderOf(m_model))) return u"it lies outside the model's folder";
        switch (KindOf(given)) {
            case PathKind::Folder:
                return u"it is a folder, not a file";
            case PathKind::Other:
                return u"it is not a regular file";
            default:
                return u"there is no such file";
        }
    }

    static String Given(TextView referrer, const std::string& name) {
        const String given = FromUtf8(name);
        return IsAbsolutePath(given) ? given : JoinPath(FolderOf(referrer), given);
    }

    // A model could name any picture on the machine and so copy it into the output. For a path that leaves
    // the model's folder, a file of the same name beside the referring one stands in. Empty when there is
    // neither.
    String Locate(TextView referrer, const std::string& name) const {
        const String folder = FolderOf(referrer);
        for (const String& path : {Given(referrer, name), JoinPath(folder, FileNameOf(FromUtf8(name)))}) {
            if (IsInsideFolder(path, FolderOf(m_model)) && FileExists(path)) return path;
        }
        return {};
    }

    TextView m_model;
};

// A model of many faces that are left out names only the first few of each kind.
constexpr size_t kNamedCostlyFaces = 10;

class ObjModel {
public:
    HRESULT Load(TextView path) {
        if (!FileExists(path)) return STG_E_FILENOTFOUND;
        m_file = String(FileNameOf(path));
        std::ifstream file(NativePath(path), std::ios::binary);
        if (!file) return E_ACCESSDENIED;
        NoteRead(path);
        MaterialFiles materialFiles(path);
        ObjFaces faces;
        ReadObjFaces(file, materialFiles, faces);
        m_attributes = std::move(faces.attributes);
        m_materials = std::move(faces.materials);
        m_hasTexturePoints = !m_attributes.texcoords.empty();
        ReserveTriangles(faces);
        CountVertexUses(faces);
        glu::Budget budget(faces.corners.size());
        size_t first = 0, face = 0;
        for (const auto& [end, material] : faces.ends) {
            const size_t leftOut = m_leftOut, flat = m_flat;
            RETURN_IF_FAILED(AddFace(std::span(faces.corners).subspan(first, end - first), material, budget));
            if (m_leftOut > leftOut) WarnOfCostlyFace(path, face + 1, end - first);
            if (m_flat > flat) WarnOfFlatFace(path, face + 1, end - first);
            first = end;
            ++face;
        }
        WarnOfUndrawn(path, faces.pointsAndLines);
        if (const size_t unnamed = m_leftOut - std::min(m_leftOut, kNamedCostlyFaces)) {
            const String file(FileNameOf(path));
            MappingErrorUtil::SetErrorMsg(
                MappingErrorUtil::kConversionNote,
                unnamed == 1
                    ? Format(u"1 more face of %s is left out: cutting it into triangles would take too long",
                             file)
                    : Format(u"%d more faces of %s are left out: cutting them into triangles would take too "
                             u"long",
                             unnamed, file));
        }
        if (const size_t unnamed = m_flat - std::min(m_flat, kNamedCostlyFaces)) {
            const String file(FileNameOf(path));
            MappingErrorUtil::SetErrorMsg(
                MappingErrorUtil::kConversionNote,
                unnamed == 1
                    ? Format(u"1 more face of %s is left out: it encloses no area", file)
                    : Format(u"%d more faces of %s are left out: they enclose no area", unnamed, file));
        }
        std::erase_if(m_triangles, [](const auto& entry) { return entry.second.empty(); });
        if (m_triangleCount == 0) return m_leftOut ? E_BOUNDS : E_FAIL;
        return m_leftOut ? S_FALSE : S_OK;
    }

    // The arrays are made one after the other in one buffer, so that only one of them is ever held twice, and
    // the memory of only one is ever fetched for them: fresh memory costs more than filling it.
    HRESULT Fill(IMultiPatchGeometry* mesh) {
        std::vector<double> values;
        Gather(3, values, [&](const Triangle& triangle, int corner) { return Position(triangle[corner]); });
        RETURN_IF_FAILED(mesh->SetPoints(values));
        if (m_hasNormals) {
            Gather(3, values, [&](const Triangle& triangle, int corner) { return Normal(triangle, corner); });
            RETURN_IF_FAILED(mesh->SetNormals(values));
        }
        if (m_hasTexturePoints) {
            Gather(2, values,
                   [&](const Triangle& triangle, int corner) { return TexturePoint(triangle[corner]); });
            RETURN_IF_FAILED(mesh->SetTexturePoints(values));
        }

        int32_t firstPoint = 0;
        for (const auto& [materialIndex, triangles] : m_triangles) {
            const auto part = Create<MultiPatchPart>();
            const auto material = Create<MultiPatchMaterial>();
            if (!part || !material) return E_FAIL;
            if (size_t(materialIndex) < m_materials.size())
                FillMaterial(m_materials[materialIndex], material);
            part->SetKind(PatchKind::Triangles);
            part->SetFirstPoint(firstPoint);
            part->SetFirstTexturePoint(m_hasTexturePoints ? firstPoint : 0);
            part->SetMaterial(mesh->MaterialCount());
            mesh->AddPart(part);
            mesh->AddMaterial(material);
            firstPoint += int32_t(3 * triangles.size());
        }
        return S_OK;
    }

private:
    // Faces are counted from 1 in the order of the file, as OBJ counts them.
    void WarnOfCostlyFace(TextView path, size_t face, size_t corners) const {
        if (m_leftOut > kNamedCostlyFaces) return;
        MappingErrorUtil::SetErrorMsg(
            MappingErrorUtil::kConversionNote,
            Format(
                u"face %d of %s, of %d corners, is left out: cutting it into triangles would take too long",
                face, FileNameOf(path), corners));
    }

    // A face of more than three corners that lie on one line, or that go back over their own edges, has no
    // area to cut into triangles.
    void WarnOfFlatFace(TextView path, size_t face, size_t corners) const {
        if (m_flat > kNamedCostlyFaces) return;
        MappingErrorUtil::SetErrorMsg(
            MappingErrorUtil::kConversionNote,
            Format(u"face %d of %s, of %d corners, is left out: it encloses no area", face, FileNameOf(path),
                   corners));
    }

    // Points, lines and faces of one or two corners give no triangle.
    void WarnOfUndrawn(TextView path, size_t pointsAndLines) const {
        const String file(FileNameOf(path));
        if (m_fewCorners > 0) {
            MappingErrorUtil::SetErrorMsg(
                MappingErrorUtil::kConversionNote,
                m_fewCorners == 1 ? Format(u"1 face of %s is left out: it has fewer than three corners", file)
                                  : Format(u"%d faces of %s are left out: they have fewer than three corners",
                                           m_fewCorners, file));
        }
        if (pointsAndLines > 0) {
            MappingErrorUtil::SetErrorMsg(
                MappingErrorUtil::kConversionNote,
                pointsAndLines == 1
                    ? Format(u"1 point or line of %s is left out: only faces are made into triangles", file)
                    : Format(u"%d points and lines of %s are left out: only faces are made into triangles",
                             pointsAndLines, file));
        }
    }

    // How many faces each vertex is a corner of, up to two. Vertices at one place count as one: a face that
    // names the place by a vertex of its own meets the others there all the same.
    void CountVertexUses(const ObjFaces& faces) {
        m_vertexUses.assign(m_attributes.vertices.size() / 3, 0);
        std::vector<size_t> lastFace(m_vertexUses.size(), 0);  // numbered from 1
        size_t first = 0, face = 0;
        bool outlined = false;  // whether a face has more than three corners, the only ones that lose some
        for (const auto& [end, material] : faces.ends) {
            ++face;
            outlined |= end - first > 3;
            for (const tinyobj::index_t& corner : std::span(faces.corners).subspan(first, end - first)) {
                const size_t vertex = size_t(corner.vertex_index);
                if (vertex >= m_vertexUses.size() || std::exchange(lastFace[vertex], face) == face) continue;
                if (m_vertexUses[vertex] < 2) ++m_vertexUses[vertex];
            }
            first = end;
        }
        if (!outlined) return;
        lastFace = {};
        // -0 is the place of 0; the order is total, so that any bits sort.
        const auto place = [&](uint32_t vertex) {
            const tinyobj::real_t* xyz = &m_attributes.vertices[3 * size_t(vertex)];
            return std::array<tinyobj::real_t, 3>{xyz[0] + 0, xyz[1] + 0, xyz[2] + 0};
        };
        const auto before = [&](uint32_t a, uint32_t b) {
            const auto p = place(a), q = place(b);
            for (int k = 0; k < 3; ++k) {
                if (const auto order = std::strong_order(p[k], q[k]); order != 0) return order < 0;
            }
            return false;
        };
        std::vector<uint32_t> order(m_vertexUses.size());
        std::iota(order.begin(), order.end(), 0u);
        std::ranges::sort(order, before);
        for (auto run = order.begin(); run != order.end();) {
            const auto end = std::find_if(run + 1, order.end(), [&](uint32_t v) { return before(*run, v); });
            unsigned uses = 0;
            for (auto at = run; at != end; ++at) uses += m_vertexUses[*at];
            for (auto at = run; at != end; ++at) m_vertexUses[*at] = uint8_t(std::min(uses, 2u));
            run = end;
        }
    }

    // Room for a triangle from each face, which is all that most faces give.
    void ReserveTriangles(const ObjFaces& faces) {
        std::map<int, size_t> counts;
        for (const auto& [end, material] : faces.ends) ++counts[material];
        for (const auto& [material, count] : counts) m_triangles[material].reserve(count);
    }

    // A face of more corners is cut into triangles in its own plane, unless that would cost too much.
    HRESULT AddFace(std::span<const tinyobj::index_t> corners, int material, glu::Budget& budget) {
        for (const tinyobj::index_t& corner : corners) {
            if (size_t(corner.vertex_index) >= m_attributes.vertices.size() / 3) return E_FAIL;
        }
        if (corners.size() < 3) {
            ++m_fewCorners;
            return S_OK;
        }
        if (corners.size() == 3) return AddTriangle({corners[0], corners[1], corners[2]}, material);

        std::vector<tinyobj::index_t> vertices = OutlineCorners(corners);
        if (vertices.size() < 3) {
            ++m_flat;
            return S_OK;
        }
        std::vector<WKSPointZ> positions;
        positions.reserve(vertices.size());
        for (const tinyobj::index_t& corner : vertices) positions.push_back(Position(corner));
        const WKSPointZ normal = AreaNormal(positions);
        const std::optional<glu::Triangulation> triangulation = glu::Tessellate({positions}, normal, budget);
        if (!triangulation) {
            ++m_leftOut;
            return S_OK;
        }
        if (triangulation->corners.size() < 3) {
            ++m_flat;
            return S_OK;
        }
        for (const glu::Crossing& crossing : triangulation->crossings)
            vertices.push_back(Blend(crossing, vertices));
        const auto& order = triangulation->corners;
        for (size_t i = 0; i + 2 < order.size(); i += 3)
            RETURN_IF_FAILED(
                AddTriangle({vertices[order[i]], vertices[order[i + 1]], vertices[order[i + 2]]}, material));
        return S_OK;
    }

    // Without the corners that repeat the one before, or that lie on the line between their neighbours with
    // nothing of their own but the position: they add nothing to the face but would cost the tessellator as
    // much as any other corner. A corner on the line that carries a texture point or a normal of its own, or
    // whose vertex another face uses too, stays: without it the texture would map otherwise, or the
    // neighbouring face would meet this one at a point of none of its triangles.
    std::vector<tinyobj::index_t> OutlineCorners(std::span<const tinyobj::index_t> corners) const {
        std::vector<tinyobj::index_t> kept;
        kept.reserve(corners.size());
        const auto adds = [&](const tinyobj::index_t& corner) {
            while (!kept.empty()) {
                if (Position(kept.back()) == Position(corner)) return false;
                if (kept.size() < 2 || !Passable(kept[kept.size() - 2], kept.back(), corner)) break;
                kept.pop_back();
            }
            return true;
        };
        for (const tinyobj::index_t& corner : corners) {
            if (adds(corner)) kept.push_back(corner);
        }
        // The last corners lead back to the first.
        while (kept.size() >= 3 && (Position(kept.back()) == Position(kept.front()) ||
                                    Passable(kept[kept.size() - 2], kept.back(), kept.front())))
            kept.pop_back();
        size_t start = 0;
        while (kept.size() - start >= 3 && Passable(kept.back(), kept[start], kept[start + 1])) ++start;
        kept.erase(kept.begin(), kept.begin() + start);
        return kept;
    }

    // Whether b can be left out of a face where it stands between a and c.
    bool Passable(const tinyobj::index_t& a, const tinyobj::index_t& b, const tinyobj::index_t& c) const {
        if (!InLine(a, b, c) || SharedVertex(b)) return false;
        const WKSPointZ ab = Position(b) - Position(a), ac = Position(c) - Position(a);
        const double along = geometry::Dot(ab, ac) / geometry::Dot(ac, ac);
        return Interpolates(m_attributes.texcoords, 2, &tinyobj::index_t::texcoord_index, a, b, c, along) &&
               Interpolates(m_attributes.normals, 3, &tinyobj::index_t::normal_index, a, b, c, along);
    }

    bool SharedVertex(const tinyobj::index_t& corner) const {
        return size_t(corner.vertex_index) < m_vertexUses.size() && m_vertexUses[corner.vertex_index] > 1;
    }

    // Whether b's values, of `size` numbers each, are those that a and c blend to at the fraction `along` of
    // the way from a to c, so that b gives none of its own. A corner without values has none of its own only
    // where its neighbours have none either.
    static bool Interpolates(const std::vector<tinyobj::real_t>& values, size_t size,
                             int tinyobj::index_t::*index, const tinyobj::index_t& a,
                             const tinyobj::index_t& b, const tinyobj::index_t& c, double along) {
        const auto at = [&](const tinyobj::index_t& corner) -> const tinyobj::real_t* {
            const size_t place = size_t(corner.*index);
            return place < values.size() / size ? &values[size * place] : nullptr;
        };
        const tinyobj::real_t *first = at(a), *middle = at(b), *last = at(c);
        if (!first || !middle || !last) return !first && !middle && !last;
        if (a.*index == b.*index && b.*index == c.*index) return true;
        constexpr double kPrecision = 1e-6;
        for (size_t k = 0; k < size; ++k) {
            const double blend = first[k] + along * (last[k] - first[k]);
            if (std::abs(middle[k] - blend) >
                kPrecision * std::max({1.0, std::abs(double(first[k])), std::abs(double(last[k]))}))
                return false;
        }
        return true;
    }

    // Whether b lies on the line through a and c, to the precision of the coordinates.
    bool InLine(const tinyobj::index_t& a, const tinyobj::index_t& b, const tinyobj::index_t& c) const {
        const WKSPointZ ab = Position(b) - Position(a), bc = Position(c) - Position(b);
        const WKSPointZ cross = ab % bc;
        constexpr double kPrecision = 1e-12;
        return geometry::Dot(cross, cross) <=
               kPrecision * kPrecision * geometry::Dot(ab, ab) * geometry::Dot(bc, bc);
    }

    HRESULT AddTriangle(Triangle triangle, int material) {
        WKSPointZ outwards;
        for (const tinyobj::index_t& corner : triangle) outwards = outwards + OwnNormal(corner);
        m_hasNormals |= outwards != WKSPointZ();
        if (geometry::Dot(outwards, ClockwiseNormal(triangle)) < 0) std::swap(triangle[0], triangle[2]);
        // Faces mostly come in long runs of one material.
        if (!m_lastTriangles || material != m_lastMaterial) {
            m_lastTriangles = &m_triangles[material];
            m_lastMaterial = material;
        }
        m_lastTriangles->push_back(triangle);
        ++m_triangleCount;
        return S_OK;
    }

    // Twice the area of a polygon in space, along the normal about which it runs counter-clockwise.
    static WKSPointZ AreaNormal(std::span<const WKSPointZ> points) {
        WKSPointZ sum;
        for (size_t i = 0; i < points.size(); ++i) sum = sum + points[i] % points[(i + 1) % points.size()];
        return sum;
    }

    // A corner where edges of a face cross, which the corners it lies between share out.
    tinyobj::index_t Blend(const glu::Crossing& crossing, std::span<const tinyobj::index_t> vertices) {
        const auto blend = [&](std::vector<tinyobj::real_t>& values, size_t size,
                               int tinyobj::index_t::*index) {
            std::array<double, 3> sum{};
            for (size_t i = 0; i < crossing.sources.size(); ++i) {
                if (!(crossing.weights[i] > 0)) continue;
                const size_t source = size_t(vertices[crossing.sources[i]].*index);
                if (source >= values.size() / size) return -1;
                for (size_t k = 0; k < size; ++k) sum[k] += crossing.weights[i] * values[size * source + k];
            }
            values.insert(values.end(), sum.begin(), sum.begin() + size);
            return int(values.size() / size) - 1;
        };
        const int normal = blend(m_attributes.normals, 3, &tinyobj::index_t::normal_index);
        const int texturePoint = blend(m_attributes.texcoords, 2, &tinyobj::index_t::texcoord_index);
        const WKSPointZ& point = crossing.point;
        Append(m_attributes.vertices,
               {tinyobj::real_t(point.X), tinyobj::real_t(point.Y), tinyobj::real_t(point.Z)});
        return {int(m_attributes.vertices.size() / 3) - 1, normal, texturePoint};
    }

    // Zero for an index that names nothing.
    static WKSPointZ TripleAt(const std::vector<tinyobj::real_t>& values, int index) {
        if (size_t(index) >= values.size() / 3) return {};
        const auto* triple = &values[3 * size_t(index)];
        return {triple[0], triple[1], triple[2]};
    }

    WKSPointZ Position(const tinyobj::index_t& corner) const {
        return TripleAt(m_attributes.vertices, corner.vertex_index);
    }
    WKSPointZ OwnNormal(const tinyobj::index_t& corner) const {
        return TripleAt(m_attributes.normals, corner.normal_index);
    }

    WKSPointZ ClockwiseNormal(const Triangle& triangle) const {
        const WKSPointZ first = Position(triangle[0]);
        return (Position(triangle[2]) - first) % (Position(triangle[1]) - first);
    }

    // Where some corners have normals, all need one.
    WKSPointZ Normal(const Triangle& triangle, int corner) const {
        const WKSPointZ own = OwnNormal(triangle[corner]);
        return own != WKSPointZ() ? own : geometry::Unit(ClockwiseNormal(triangle), {0, 0, 1});
    }

    // OBJ counts v from the bottom of the picture.
    WKSPointZ TexturePoint(const tinyobj::index_t& corner) const {
        const size_t index = corner.texcoord_index;
        if (index >= m_attributes.texcoords.size() / 2) return {};
        return {m_attributes.texcoords[2 * index], 1.0 - m_attributes.texcoords[2 * index + 1]};
    }

    template <class Read>
    void Gather(size_t dimensions, std::vector<double>& values, Read read) const {
        values.resize(3 * dimensions * m_triangleCount);
        double* place = values.data();
        for (const auto& [material, triangles] : m_triangles) {
            for (const Triangle& triangle : triangles) {
                for (int corner = 0; corner < 3; ++corner, place += dimensions) {
                    const WKSPointZ value = read(triangle, corner);
                    place[0] = value.X;
                    place[1] = value.Y;
                    if (dimensions == 3) place[2] = value.Z;
                }
            }
        }
    }

    void FillMaterial(const tinyobj::material_t& source, IMultiPatchMaterial* material) {
        material->SetRed(std::clamp<double>(source.diffuse[0], 0, 1));
        material->SetGreen(std::clamp<double>(source.diffuse[1], 0, 1));
        material->SetBlue(std::clamp<double>(source.diffuse[2], 0, 1));
        material->SetTransparency(1 - std::clamp<double>(source.dissolve, 0, 1));
        if (source.diffuse_texname.empty()) return;
        const auto [texture, added] = m_textures.try_emplace(source.diffuse_texname);
        // Without texture points a picture has no place on the faces.
        if (!m_hasTexturePoints) {
            if (added)
                WarnOfTexture(FromUtf8(source.diffuse_texname), {}, m_file + u" gives no texture points");
            return;
        }
        if (added) {
            const String path = FromUtf8(source.diffuse_texname);
            // One that the budget of pictures refuses is told of with the others that it refuses.
            const uint64_t refused = imaging::CurrentPictureBudget()->Refusals();
            texture->second = imaging::LoadTexture(path);
            if (!texture->second && imaging::CurrentPictureBudget()->Refusals() == refused)
                WarnOfTexture(path, {}, u"it is no PNG or JPEG picture that can be read");
        }
        material->SetTexture(texture->second);
    }

    tinyobj::attrib_t m_attributes;
    std::vector<tinyobj::material_t> m_materials;
    std::map<int, std::vector<Triangle>> m_triangles;  // by material; -1 for none
    std::vector<Triangle>* m_lastTriangles = nullptr;  // those of the material of the last face
    int m_lastMaterial = 0;
    std::map<std::string, Ref<ITextureImage>> m_textures;
    std::vector<uint8_t> m_vertexUses;  // by vertex, up to two
    String m_file;                      // the model's, which messages name
    size_t m_triangleCount = 0;
    size_t m_leftOut = 0;     // faces that would cost too much to cut into triangles
    size_t m_fewCorners = 0;  // faces of one or two corners
    size_t m_flat = 0;        // faces of more that enclose no area
    bool m_hasNormals = false;
    bool m_hasTexturePoints = false;
};

}  // namespace

HRESULT OBJ2Multipatch(TextView path, IMultiPatch** multipatch) {
    RETURN_IF_FAILED(HandOut(Ref<IMultiPatch>(), multipatch));
    return Guarded([&] {
        ObjModel model;
        const HRESULT loaded = model.Load(path);
        RETURN_IF_FAILED(loaded);
        const auto mesh = Create<MultiPatch, IMultiPatchGeometry>();
        if (!mesh) return E_FAIL;
        RETURN_IF_FAILED(model.Fill(mesh));
        RETURN_IF_FAILED(HandOut(Query<IMultiPatch>(mesh), multipatch));
        return loaded;
    });
}

}  // namespace KoltUtil
