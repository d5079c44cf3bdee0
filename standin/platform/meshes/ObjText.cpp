#include "platform/meshes/ObjText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace KoltUtil {
namespace {

// Lines are read in blocks of this size; a longer line grows the block.
constexpr size_t kBlockSize = size_t(1) << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The white space of the C locale, which atoi passes over.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return unsigned(c - '0') < 10;
}

const char* SkipBlanks(const char* text) {
    while (IsBlank(*text)) ++text;
    return text;
}

// To the next blank, or the end of the line.
const char* TokenEnd(const char* text) {
    while (*text != '\0' && !IsBlank(*text)) ++text;
    return text;
}

// As atoi reads a number, which is as strtol does, whose result saturates at the range of a 64-bit long, cut
// to an int; then on to the next slash, blank or the end of the line.
int ReadInteger(const char*& text) {
    constexpr uint64_t kLongLimit = uint64_t(1) << 63;  // the magnitude of the smallest long
    const char* at = text;
    while (IsSpace(*at)) ++at;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    // Eighteen digits always fit; more are read again with care.
    const char* digits = at;
    uint64_t magnitude = 0;
    for (; IsDigit(*at); ++at) magnitude = magnitude * 10 + uint64_t(*at - '0');
    if (at - digits > 18) {
        magnitude = 0;
        for (const char* digit = digits; digit != at; ++digit)
            magnitude = magnitude > kLongLimit / 10
                            ? kLongLimit + 1
                            : std::min(magnitude * 10 + uint64_t(*digit - '0'), kLongLimit + 1);
    }
    // The white space that atoi passes over may be a blank, which ends the number's text.
    if (IsSpace(*text)) at = text;
    while (*at != '\0' && *at != '/' && !IsBlank(*at)) ++at;
    text = at;
    const int64_t value = negative ? (magnitude > kLongLimit ? INT64_MIN : int64_t(0 - magnitude))
                                   : (magnitude >= kLongLimit ? INT64_MAX : int64_t(magnitude));
    return int(value);
}

// Digits, perhaps a fraction and an exponent, summed digit by digit in doubles as tinyobjloader does, so that
// every coordinate rounds as it always has. The number ends at any other character. Empty when the text
// starts with no number, or its exponent has no digits.
std::optional<double> ReadDecimal(const char*& at) {
    static constexpr double kFractionDigits[] = {1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001};
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    const bool startsWithPoint = *at == '.';
    double mantissa = 0;
    if (!startsWithPoint) {
        if (!IsDigit(*at)) return std::nullopt;
        for (; IsDigit(*at); ++at) {
            mantissa *= 10;
            mantissa += int(*at - '0');
        }
    }

    int exponent = 0;
    if (*at == '.') {
        ++at;
        for (int place = 1; IsDigit(*at); ++at, ++place) {
            const double scale =
                place < int(std::size(kFractionDigits)) ? kFractionDigits[place] : std::pow(10.0, -place);
            mantissa += int(*at - '0') * scale;
        }
    }
    if (*at == 'e' || *at == 'E') {
        ++at;
        const bool negativeExponent = *at == '-';
        if (*at == '+' || *at == '-') ++at;
        if (!IsDigit(*at)) return std::nullopt;
        // Past the limit the sum wraps, as it does there.
        for (; IsDigit(*at); ++at) {
            if (exponent > INT32_MAX / 10) return std::nullopt;
            exponent = int(uint32_t(exponent) * 10 + uint32_t(*at - '0'));
        }
        if (negativeExponent) exponent = int(0 - uint32_t(exponent));
    }
    return (negative ? -1 : 1) *
           (exponent ? std::ldexp(mantissa * std::pow(5.0, exponent), exponent) : mantissa);
}

// The next number of the line, or `missing`; then on past its text.
float ReadReal(const char*& text, double missing = 0) {
    text = SkipBlanks(text);
    const double value = ReadDecimal(text).value_or(missing);
    text = TokenEnd(text);
    return float(value);
}

// From the file's count, from 1, or back from the last one read, to an index.
int Resolve(int given, size_t count) {
    if (given > 0) return given - 1;
    return given < 0 && size_t(-int64_t(given)) <= count ? int(count) + given : -1;
}

// A face's corner: v, v/t, v//n or v/t/n.
const char* ReadCorner(const char* text, int (&numbers)[3]) {
    numbers[0] = ReadInteger(text);
    if (*text != '/') return text;
    if (*++text == '/') {
        numbers[2] = ReadInteger(++text);
        return text;
    }
    numbers[1] = ReadInteger(text);
    if (*text != '/') return text;
    numbers[2] = ReadInteger(++text);
    return text;
}

// The names of a material library, split at spaces; a backslash keeps the character after it. The last name
// counts even when it is empty.
std::vector<std::string> LibraryNames(const char* text) {
    std::vector<std::string> names;
    std::string name;
    for (bool escaped = false; *text != '\0'; ++text) {
        if (!escaped && *text == '\\') {
            escaped = true;
            continue;
        }
        if (!escaped && *text == ' ') {
            if (!name.empty()) names.push_back(std::exchange(name, {}));
            continue;
        }
        escaped = false;
        name += *text;
    }
    names.push_back(std::move(name));
    return names;
}

bool StartsStatement(const char* text, std::string_view keyword) {
    return std::strncmp(text, keyword.data(), keyword.size()) == 0 && IsBlank(text[keyword.size()]);
}

// Grows a list as the part of the text that made it so far foretells, so that a long list is copied, and its
// memory fetched, about once instead of at each doubling. Fresh memory costs more than what is written into
// it.
class Foresight {
public:
    template <class T>
    void MakeRoom(std::vector<T>& list, size_t adding, uint64_t offset, uint64_t total) {
        m_start = std::min(m_start, offset);
        if (list.size() + adding <= list.capacity()) return;
        const size_t doubled = std::max(2 * list.capacity(), list.size() + adding);
        const uint64_t read = offset - m_start;
        if (read < kSample || total <= offset) return list.reserve(doubled);
        // A little more than the rest at the same rate, but never more than eight times what the list holds,
        // in case the rest of the text is unlike the part read.
        const double foreseen = double(list.size()) / double(read) * double(total - m_start) * 1.05;
        list.reserve(size_t(std::clamp(foreseen, double(doubled), double(4 * doubled))));
    }

private:
    static constexpr uint64_t kSample = uint64_t(1) << 20;  // bytes of text

    uint64_t m_start = UINT64_MAX;  // of the first line that added to the list
};

class LineReader {
public:
    LineReader(tinyobj::MaterialReader& library, ObjFaces& faces, uint64_t size)
        : m_library(library), m_faces(faces), m_size(size) {}

    // A line without its end, which is a zero byte, and where it starts in the text.
    void Read(const char* line, uint64_t offset) {
        m_offset = offset;
        const char* text = SkipBlanks(line);
        tinyobj::attrib_t& read = m_faces.attributes;
        if (text[0] == 'v' && IsBlank(text[1])) return Append(read.vertices, m_vertices, text + 2, 3);
        if (text[0] == 'v' && text[1] == 'n' && IsBlank(text[2]))
            return Append(read.normals, m_normals, text + 3, 3);
        if (text[0] == 'v' && text[1] == 't' && IsBlank(text[2]))
            return Append(read.texcoords, m_texturePoints, text + 3, 2);
        if (text[0] == 'f' && IsBlank(text[1])) return AddFace(text + 2);
        if ((text[0] == 'p' || text[0] == 'l') && IsBlank(text[1])) {
            ++m_faces.pointsAndLines;
            return;
        }
        if (StartsStatement(text, "usemtl")) return UseMaterial(text + 7);
        if (StartsStatement(text, "mtllib")) return LoadLibrary(text + 7);
    }

private:
    void Append(std::vector<tinyobj::real_t>& values, Foresight& foresight, const char* text, int count) {
        foresight.MakeRoom(values, size_t(count), m_offset, m_size);
        for (int i = 0; i < count; ++i) values.push_back(ReadReal(text));
    }

    void AddFace(const char* text) {
        const tinyobj::attrib_t& read = m_faces.attributes;
        const size_t first = m_faces.corners.size();
        for (text = SkipBlanks(text); *text != '\0'; text = SkipBlanks(text)) {
            int numbers[3] = {};
            text = ReadCorner(text, numbers);
            m_cornerRoom.MakeRoom(m_faces.corners, 1, m_offset, m_size);
            m_faces.corners.push_back({Resolve(numbers[0], read.vertices.size() / 3),
                                       Resolve(numbers[2], read.normals.size() / 3),
                                       Resolve(numbers[1], read.texcoords.size() / 2)});
        }
        if (m_faces.corners.size() == first) return;
        m_faceRoom.MakeRoom(m_faces.ends, 1, m_offset, m_size);
        m_faces.ends.emplace_back(m_faces.corners.size(), m_material);
    }

    void UseMaterial(const char* name) {
        const auto known = m_materialIndices.find(name);
        m_material = known != m_materialIndices.end() ? known->second : -1;
    }

    // A library that was read before counts as found, and so does the first that can be read.
    void LoadLibrary(const char* text) {
        bool found = false;
        for (const std::string& name : LibraryNames(text)) {
            if (m_libraries.contains(name)) {
                found = true;
                continue;
            }
            std::string warning, error;
            if (m_library(name, &m_materials, &m_materialIndices, &warning, &error)) {
                found = true;
                m_libraries.insert(name);
                break;
            }
        }
        if (found) m_faces.materials = m_materials;
    }

    tinyobj::MaterialReader& m_library;
    ObjFaces& m_faces;
    const uint64_t m_size;  // of the text; 0 when unknown
    uint64_t m_offset = 0;  // of the line
    Foresight m_vertices, m_normals, m_texturePoints, m_cornerRoom, m_faceRoom;
    std::vector<tinyobj::material_t> m_materials;
    std::map<std::string, int> m_materialIndices;
    std::set<std::string> m_libraries;
    int m_material = -1;
};

// The first line feed or carriage return, or the end. Most files end their lines with line feeds alone, which
// memchr finds fastest.
char* LineEnd(char* text, char* end, bool returns) {
    if (!returns) {
        void* found = std::memchr(text, '\n', size_t(end - text));
        return found ? static_cast<char*>(found) : end;
    }
    return std::find_if(text, end, [](char c) { return c == '\n' || c == '\r'; });
}

// What is left of a seekable stream; 0 for another.
uint64_t RemainingSize(std::istream& text) {
    const std::streampos start = text.tellg();
    if (start < 0 || !text.seekg(0, std::ios::end)) return text.clear(), 0;
    const std::streampos end = text.tellg();
    text.seekg(start);
    return end > start ? uint64_t(end - start) : 0;
}

}  // namespace

void ReadObjFaces(std::istream& text, tinyobj::MaterialReader& library, ObjFaces& faces) {
    LineReader reader(library, faces, RemainingSize(text));
    uint64_t offset = 0;  // of the block in the text
    std::vector<char> block(kBlockSize);
    size_t held = 0;  // the start of a line that the block has not ended yet
    for (bool more = true; more;) {
        if (held == block.size()) block.resize(2 * block.size());
        text.read(block.data() + held, std::streamsize(block.size() - held));
        const size_t size = held + size_t(text.gcount());
        more = text.good();
        if (!more) block.resize(size + 1);  // the last line then ends there

        char* const end = block.data() + size;
        char* line = block.data();
        const bool returns = std::memchr(line, '\r', size) != nullptr;
        for (char* at = LineEnd(line, end, returns); at != end; at = LineEnd(line, end, returns)) {
            *at = '\0';
            if (at != line) reader.Read(line, offset + uint64_t(line - block.data()));
            line = at + 1;
        }
        held = size_t(end - line);
        if (!more) {
            *end = '\0';
            if (held > 0) reader.Read(line, offset + uint64_t(line - block.data()));
        } else {
            offset += uint64_t(line - block.data());
            std::memmove(block.data(), line, held);
        }
    }
}

}  // namespace KoltUtil
