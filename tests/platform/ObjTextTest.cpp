/*
 * Runs the same OBJ text through KoltUtil::ReadObjFaces and through tinyobjloader's callback
 * reader, and requires equal results, so tinyobjloader defines what is right, even for malformed
 * text. ReadByTinyobj gathers the callbacks into an ObjFaces by way of TinyobjState, Read fills
 * one directly, and ExpectSame compares the two. Both get their materials from a Libraries of
 * their own, so no material files are needed. The texts go from single numbers through whole
 * statements and random lines to one long enough to cross the reader's blocks.
 */
#include <cstring>
#include <random>
#include <sstream>

#include "platform/meshes/ObjText.h"
#include "support/Test.h"

namespace test {
namespace {

using KoltUtil::ObjFaces;

// Two libraries: "a.mtl" with the materials red and blue, "b.mtl" with green; no other name can be read.
class Libraries : public tinyobj::MaterialReader {
public:
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* indices, std::string* warning, std::string* error) override {
        // LoadMtl adds to the materials already there and enters each name with its index. After
        // a.mtl, red is 0 and blue is 1, and b.mtl then makes green 2.
        const char* text = name == "a.mtl"   ? "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n"
                           : name == "b.mtl" ? "newmtl green\nKd 0 1 0\n"
                                             : nullptr;
        // False says that the library could not be read, which lets a `mtllib` line with several
        // names go on to the next.
        if (!text) return false;
        std::istringstream stream(text);
        tinyobj::LoadMtl(indices, materials, &stream, warning, error);
        return true;
    }
};

// Turns an index as written into one that counts from 0, with -1 for none. With a count of 3, 1
// gives 0, -1 gives 2, -3 gives 0, and -4 gives -1. A positive index is not checked against the
// count, so 9 gives 8. Widening to 64 bits before negating keeps the lowest int from overflowing.
int Resolve(int given, size_t count) {
    if (given > 0) return given - 1;
    return given < 0 && size_t(-int64_t(given)) <= count ? int(count) + given : -1;
}

// What the callbacks carry from one line to the next: the faces so far and the material in force,
// -1 until a `usemtl` sets one.
struct TinyobjState {
    ObjFaces faces;
    int material = -1;
};

// The callbacks are plain function pointers and can capture nothing, so their state comes through
// the pointer handed to LoadObjWithCallback.
TinyobjState& read(void* data) {
    return *static_cast<TinyobjState*>(data);
}

// What tinyobjloader's own reader of lines makes of the text, which the reader has to match.
ObjFaces ReadByTinyobj(const std::string& text) {
    TinyobjState state;
    tinyobj::callback_t callbacks;
    // The fourth coordinate is dropped, as is the third of a texture coordinate below.
    callbacks.vertex_cb = [](void* data, float x, float y, float z, float) {
        read(data).faces.attributes.vertices.insert(read(data).faces.attributes.vertices.end(), {x, y, z});
    };
    callbacks.normal_cb = [](void* data, float x, float y, float z) {
        read(data).faces.attributes.normals.insert(read(data).faces.attributes.normals.end(), {x, y, z});
    };
    callbacks.texcoord_cb = [](void* data, float u, float v, float) {
        read(data).faces.attributes.texcoords.insert(read(data).faces.attributes.texcoords.end(), {u, v});
    };
    callbacks.index_cb = [](void* data, tinyobj::index_t* corners, int count) {
        ObjFaces& faces = read(data).faces;
        // Negative indices count back from what has been read so far, so they must be resolved
        // here, while the face is being read, and not after the text has ended. The lists hold
        // single floats, hence the division by 3, 3 and 2.
        for (const tinyobj::index_t& corner : std::span(corners, size_t(count))) {
            faces.corners.push_back({Resolve(corner.vertex_index, faces.attributes.vertices.size() / 3),
                                     Resolve(corner.normal_index, faces.attributes.normals.size() / 3),
                                     Resolve(corner.texcoord_index, faces.attributes.texcoords.size() / 2)});
        }
        // A face is stored as the end of its corners in the shared list, with its material. Two
        // triangles without a material give (3, -1) and (6, -1).
        faces.ends.emplace_back(faces.corners.size(), read(data).material);
    };
    callbacks.usemtl_cb = [](void* data, const char*, int material) { read(data).material = material; };
    callbacks.mtllib_cb = [](void* data, const tinyobj::material_t* materials, int count) {
        // The loader passes the materials of the libraries read so far, not just the newest, so
        // they replace the list. Appending would repeat the earlier ones.
        read(data).faces.materials.assign(materials, materials + count);
    };
    std::istringstream stream(text);
    Libraries libraries;
    std::string warning, error;
    tinyobj::LoadObjWithCallback(stream, callbacks, &state, &libraries, &warning, &error);
    // A member is not moved from implicitly on return, so without std::move the faces would be
    // copied.
    return std::move(state.faces);
}

ObjFaces Read(const std::string& text) {
    std::istringstream stream(text);
    Libraries libraries;
    ObjFaces faces;
    KoltUtil::ReadObjFaces(stream, libraries, faces);
    return faces;
}

// Bit for bit, so that a coordinate that rounds the other way shows.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Comparing floats with == would take -0 for 0 and a NaN for different from itself. Empty
    // vectors are settled first, since their data may be null, which memcmp does not allow.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void ExpectSame(const std::string& text) {
    const ObjFaces expected = ReadByTinyobj(text), read = Read(text);
    // PrintToString escapes control characters, so a failure shows the carriage returns and zero
    // bytes that matter here.
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_TRUE(SameBits(read.attributes.vertices, expected.attributes.vertices));
    EXPECT_TRUE(SameBits(read.attributes.normals, expected.attributes.normals));
    EXPECT_TRUE(SameBits(read.attributes.texcoords, expected.attributes.texcoords));
    // The sizes must agree before the corners are indexed. A failed ASSERT leaves only this
    // function, so the caller goes on to its next text.
    ASSERT_EQ(read.corners.size(), expected.corners.size());
    for (size_t i = 0; i < read.corners.size(); ++i) {
        const tinyobj::index_t &a = read.corners[i], &b = expected.corners[i];
        EXPECT_EQ(std::tie(a.vertex_index, a.normal_index, a.texcoord_index),
                  std::tie(b.vertex_index, b.normal_index, b.texcoord_index))
            << "corner " << i;
    }
    EXPECT_EQ(read.ends, expected.ends);
    // Names are enough here, since both sides parse the libraries with the same LoadMtl.
    ASSERT_EQ(read.materials.size(), expected.materials.size());
    for (size_t i = 0; i < read.materials.size(); ++i)
        EXPECT_EQ(read.materials[i].name, expected.materials[i].name);
}

TEST(ObjText, NumbersReadAsTinyobjloaderReadsThem) {
    // Besides signs, points and exponents left incomplete, these probe the limits: 1e-320 and
    // 1e400 lie beyond the normal range of a double, 3.4028236e38 is just above the largest float,
    // and the exponents 2147483647 and 2147483648 lie on either side of the largest int.
    const char* const kNumbers[] = {
        "0",
        "-0",
        "+3.1417e+2",
        "-0.0E-3",
        "1.0324",
        "-1.41",
        "11e2",
        ".7e+2",
        "-.5234",
        ".",
        "-.",
        "+",
        "1.",
        "1.2.3",
        "1e",
        "1e+",
        "1e5x",
        "1ex",
        "e5",
        "-e5",
        "1x.5",
        "0.123456789012345",
        "1e-320",
        "1e400",
        "123456789012345678901234567890",
        "1e2147483647",
        "1e214748364",
        "1e2147483648",
        "x1",
        "0.1000000000000000055511151231257827",
        "3.4028236e38",
        "1.17549435e-38",
        "0x10",
        "1,5",
        "--1",
    };
    for (const char* number : kNumbers) {
        // Each number is read in first, middle and last place, and as the only one of a normal,
        // whose other two are then missing.
        const std::string text = number;
        ExpectSame("v " + text + " " + text + " " + text + "\nvn " + text + "\nvt " + text + " 1 " + text +
                   "\n");
    }
}

TEST(ObjText, FacesLinesAndMaterialsReadAsTinyobjloaderReadsThem) {
    // Mixed line ends, indices past 32 and 64 bits, stray slashes, unknown materials and a last
    // line without an end. In the last text two texture coordinates are known, so 1/-1 resolves to
    // 1, 1/-3 reaches too far back and gives -1, and 1/3 gives 2 although there is no third.
    const char* const kTexts[] = {
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf -3//-1 -2//1 -1//1\n",
        "v 1 2 3\r\nv 4 5 6\rv 7 8 9\n\n\r\r f 1 2 3 \t\nf 1/ 2 3\nf 1// 2/ /3 4//5/6\nf\nf \n",
        "v 1 2 3\nf 99999999999 -99999999999 9223372036854775808 -9223372036854775809 2147483648\n",
        "v 1 2 3\nf \v1 \f2 +3 -0 0 x y/z\nf 1/2/3/4 //1 1//\n",
        "v\t1\t2\t3\nvn 1 2\nvt 5\nvp 1 2 3\nv  7   8 9 10\nv 1 2 3 4 5\n# f 1 2 3\nf 1 2 3 # a comment\n",
        "mtllib a.mtl\nusemtl blue\nv 0 0 0\nf 1 1 1\nusemtl none\nf 1 1 1\nusemtl red \nf 1 1 1\n"
        "mtllib none.mtl b.mtl\nusemtl green\nf 1 1 1\nusemtl\tred\nf 1 1 1\nusemtlred\nf 1 1 1\n",
        "mtllib  a.mtl \nmtllib a\\ .mtl a.mtl\nmtllib\nmtllib \nusemtl red\nv 0 0 0\nf 1 1 1\n",
        "o thing\ng one two\ns 1\nl 1 2\np 1\nv 0 0 0\nf 1 1 1",
        "vt 0.5 0.25\nvt 1e-3 -2\nv 0 0 0\nf 1/1 1/2 1/-1 1/-3 1/3\n",
    };
    for (const char* text : kTexts) ExpectSame(text);
    using namespace std::string_literals;
    // These zero bytes lie inside the text. The suffix s keeps them, where a plain literal would
    // end at the first one when made into a string.
    ExpectSame("v 1 2 3\nf 1 1 1\0f 1 1 1\nv 4\0 5 6\nf 1 2 2\n"s);
}

// Lines of the characters that the reader treats apart, at random but always the same.
TEST(ObjText, RandomLinesReadAsTinyobjloaderReadsThem) {
    // The zero byte is made by count, since the literal "\0" would convert to an empty string.
    const std::string kPieces[] = {"v ",
                                   "vn ",
                                   "vt ",
                                   "f ",
                                   "usemtl red",
                                   "mtllib a.mtl",
                                   "0",
                                   "1",
                                   "2",
                                   "7",
                                   "-",
                                   "+",
                                   ".",
                                   "e",
                                   "E",
                                   "/",
                                   "//",
                                   " ",
                                   "\t",
                                   "\v",
                                   "\r",
                                   "\n",
                                   "\r\n",
                                   "#",
                                   "x",
                                   "123456",
                                   "99999999999999999999",
                                   std::string(1, '\0')};
    // The seed is fixed and the sequence of mt19937 is set by the standard, so a failing run can
    // be repeated. The remainder is used because the results of the standard distributions may
    // differ between libraries.
    std::mt19937 random(29);
    for (int run = 0; run < 200; ++run) {
        std::string text;
        for (int i = 0; i < 120; ++i) text += kPieces[random() % std::size(kPieces)];
        ExpectSame(text);
    }
}

// The text is read in blocks; lines that cross from one to the next, and longer ones, read the same.
TEST(ObjText, LongTextsReadAsTinyobjloaderReadsThem) {
    std::string text;
    for (int i = 1; i <= 60000; ++i) {
        text +=
            "v " + std::to_string(i) + ".25 " + std::to_string(i % 7) + " -" + std::to_string(i) + "e-3\n";
        // Every third line ends in a lone carriage return and the others in both characters, so
        // line ends of each kind fall at many places in the blocks.
        text += i % 3 ? "vt 0.5 0.5\r\n" : "vn 0 0 1\r";
        // Faces start at the third vertex, as -3 needs three to count back over. At i = 3 the
        // corners are the vertices 2, 1 and 0.
        if (i >= 3) text += "f " + std::to_string(i) + "/1 -2/1 -3/-1\n";
    }
    // One line with 3 MiB of blanks between the `f` and its indices, then a face that ends with
    // the text.
    text += "f" + std::string(3 << 20, ' ') + "1 2 3\nf 1 2 3";
    ExpectSame(text);
}

}  // namespace
}  // namespace test
