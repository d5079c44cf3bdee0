#include "platform/graphics/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftfntfmt.h>
#include <freetype/ftoutln.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAPWEAVE_LEAKS_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define MAPWEAVE_LEAKS_CHECKED 1
#endif
#ifdef MAPWEAVE_LEAKS_CHECKED
#include <sanitizer/lsan_interface.h>
#endif
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/graphics/ConfigElements.h"
#include "platform/graphics/FontAnswers.h"
#include "platform/graphics/Shaping.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/Debugging.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/OutsideLibrary.h"
#include "platform/runtime/Paths.h"

namespace fonts {
namespace {

// Of the lines through a text, where the font gives none.
constexpr double kBand = 0.06;
constexpr double kStrikethroughTop = 0.3;

// Only text needs FreeType and Fontconfig, and with them the parser of Fontconfig's settings.
const platform::OutsideLibrary kFreeType{MAPWEAVE_FREETYPE_LIBRARY};
OUTSIDE_FUNCTION(kFreeType, FT_Done_Face);
OUTSIDE_FUNCTION(kFreeType, FT_Done_FreeType);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Char_Index);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Font_Format);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Kerning);
OUTSIDE_FUNCTION(kFreeType, FT_Get_Sfnt_Table);
OUTSIDE_FUNCTION(kFreeType, FT_Init_FreeType);
OUTSIDE_FUNCTION(kFreeType, FT_Load_Glyph);
OUTSIDE_FUNCTION(kFreeType, FT_New_Face);
OUTSIDE_FUNCTION(kFreeType, FT_New_Memory_Face);
OUTSIDE_FUNCTION(kFreeType, FT_Outline_Decompose);
OUTSIDE_FUNCTION(kFreeType, FT_Select_Charmap);
OUTSIDE_FUNCTION(kFreeType, FT_Set_Charmap);

const platform::OutsideLibrary kFontconfig{MAPWEAVE_FONTCONFIG_LIBRARY};
OUTSIDE_FUNCTION(kFontconfig, FcConfigBuildFonts);
OUTSIDE_FUNCTION(kFontconfig, FcConfigCreate);
OUTSIDE_FUNCTION(kFontconfig, FcConfigDestroy);
OUTSIDE_FUNCTION(kFontconfig, FcConfigGetCacheDirs);
OUTSIDE_FUNCTION(kFontconfig, FcConfigGetConfigDirs);
OUTSIDE_FUNCTION(kFontconfig, FcConfigGetConfigFiles);
OUTSIDE_FUNCTION(kFontconfig, FcConfigGetFontDirs);
OUTSIDE_FUNCTION(kFontconfig, FcConfigGetFonts);
OUTSIDE_FUNCTION(kFontconfig, FcConfigParseAndLoadFromMemory);
OUTSIDE_FUNCTION(kFontconfig, FcConfigSubstitute);
OUTSIDE_FUNCTION(kFontconfig, FcDefaultSubstitute);
OUTSIDE_FUNCTION(kFontconfig, FcDirCacheLoad);
OUTSIDE_FUNCTION(kFontconfig, FcDirCacheUnload);
OUTSIDE_FUNCTION(kFontconfig, FcFontMatch);
OUTSIDE_FUNCTION(kFontconfig, FcFontSetAdd);
OUTSIDE_FUNCTION(kFontconfig, FcFontSetCreate);
OUTSIDE_FUNCTION(kFontconfig, FcFontSetDestroy);
OUTSIDE_FUNCTION(kFontconfig, FcFontSetMatch);
OUTSIDE_FUNCTION(kFontconfig, FcInitLoadConfigAndFonts);
OUTSIDE_FUNCTION(kFontconfig, FcNameUnparse);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddBool);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddInteger);
OUTSIDE_FUNCTION(kFontconfig, FcPatternAddString);
OUTSIDE_FUNCTION(kFontconfig, FcPatternCreate);
OUTSIDE_FUNCTION(kFontconfig, FcPatternDestroy);
OUTSIDE_FUNCTION(kFontconfig, FcPatternGetBool);
OUTSIDE_FUNCTION(kFontconfig, FcPatternGetInteger);
OUTSIDE_FUNCTION(kFontconfig, FcPatternGetString);
OUTSIDE_FUNCTION(kFontconfig, FcPatternReference);
OUTSIDE_FUNCTION(kFontconfig, FcStrFree);
OUTSIDE_FUNCTION(kFontconfig, FcStrListDone);
OUTSIDE_FUNCTION(kFontconfig, FcStrListNext);

// The loader's list of the libraries that it finds by name.
constexpr const char* kLoaderCache = "/etc/ld.so.cache";

// Where the loader looks for a library, opened by name from this file's object, before its list: the folders
// of LD_LIBRARY_PATH, the object's run path and the loader's own folders.
std::vector<std::string> LibraryPlaces(const char* soname) {
    Dl_info found{};
    link_map* opener = nullptr;
    Dl_serinfo size{};
    if (!dladdr1(reinterpret_cast<void*>(&LibraryPlaces), &found, reinterpret_cast<void**>(&opener),
                 RTLD_DL_LINKMAP) ||
        !opener || dlinfo(opener, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* const info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(opener, RTLD_DI_SERINFO, info) != 0) return {};
    std::vector<std::string> places;
    for (unsigned n = 0; n < info->dls_cnt; ++n)
        places.push_back(std::string(info->dls_serpath[n].dls_name) + "/" + soname);
    return places;
}

// The first of those places that holds the library, where the loader finds it before its list; empty where
// none does.
std::string LibraryFound(const char* soname) {
    for (std::string& place : LibraryPlaces(soname)) {
        if (!StampOf(place).error) return std::move(place);
    }
    return {};
}

bool IsSameFile(const PathStamp& one, const PathStamp& other) {
    return !one.error && !other.error && one.device == other.device && one.inode == other.inode;
}

// The library that holds `function`, as opened, first, then every other place where the loader looks for it
// by name; nothing where the library opened is not the one that the loader finds first now.
std::optional<std::vector<std::string>> LibraryPaths(void* function, const char* soname) {
    Dl_info library{};
    if (!dladdr(function, &library) || !library.dli_fname) return std::nullopt;
    if (!IsSameFile(StampOf(library.dli_fname), StampOf(LibraryFound(soname)))) return std::nullopt;
    std::vector<std::string> paths = {library.dli_fname};
    for (std::string& place : LibraryPlaces(soname)) {
        if (place != paths.front()) paths.push_back(std::move(place));
    }
    return paths;
}

// Symbol fonts keep their characters in this private-use page.
constexpr char32_t kSymbolPage = 0xF000;

// The FreeType library object and the faces made from it are not safe for two threads at once.
class Engine {
public:
    static std::shared_ptr<Engine> Shared() {
        static const auto engine = std::make_shared<Engine>();
        return engine;
    }

    Engine() { FT_Init_FreeType(&library); }
    Engine(const Engine&) = delete;
    ~Engine() { FT_Done_FreeType(library); }

    FT_Library library = nullptr;
    std::mutex mutex;
};

class OutlineReader {
public:
    static geometry::Path Read(FT_Outline& outline, double scale) {
        static constexpr FT_Outline_Funcs kSteps = {Move, Line, Conic, Cubic, 0, 0};
        OutlineReader reader(scale);
        FT_Outline_Decompose(&outline, &kSteps, &reader);
        reader.m_path.Close();
        return std::move(reader.m_path);
    }

private:
    explicit OutlineReader(double scale) : m_scale(scale) {}

    static OutlineReader& From(void* reader) { return *static_cast<OutlineReader*>(reader); }
    WKSPoint At(const FT_Vector* point) const { return {point->x * m_scale, point->y * m_scale}; }

    static int Move(const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.Close();
        reader.m_path.MoveTo(reader.At(to));
        return 0;
    }
    static int Line(const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.LineTo(reader.At(to));
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.QuadraticTo(reader.At(control), reader.At(to));
        return 0;
    }
    static int Cubic(const FT_Vector* first, const FT_Vector* second, const FT_Vector* to, void* context) {
        OutlineReader& reader = From(context);
        reader.m_path.CubicTo(reader.At(first), reader.At(second), reader.At(to));
        return 0;
    }

    double m_scale;
    geometry::Path m_path;
};

// A font's file mapped whole, as the font library maps a file that it opens itself, so that a face read from
// it reads the bytes that its stamp was taken of, however the file is replaced or taken away later.
class MappedFile {
public:
    // Null where the file cannot be opened or mapped.
    static std::shared_ptr<const MappedFile> Map(const std::string& path) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) return nullptr;
        auto file = std::make_shared<MappedFile>(StampOf(path, descriptor));
        if (!file->m_stamp.error && file->m_stamp.size > 0) {
            void* const bytes = mmap(nullptr, file->m_stamp.size, PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (bytes != MAP_FAILED) file->m_bytes = {static_cast<const uint8_t*>(bytes), file->m_stamp.size};
        }
        close(descriptor);
        return file->m_bytes.empty() ? nullptr : file;
    }

    explicit MappedFile(PathStamp stamp) : m_stamp(std::move(stamp)) {}
    MappedFile(const MappedFile&) = delete;
    ~MappedFile() {
        if (!m_bytes.empty()) munmap(const_cast<uint8_t*>(m_bytes.data()), m_bytes.size());
    }

    ByteView Bytes() const { return m_bytes; }
    const PathStamp& Stamp() const { return m_stamp; }

private:
    PathStamp m_stamp;
    ByteView m_bytes;
};

double AscentIn(const FaceMetrics& metrics) {
    return metrics.ascender * (1.0 / metrics.unitsPerEm);
}

double DescentIn(const FaceMetrics& metrics) {
    return -metrics.descender * (1.0 / metrics.unitsPerEm);
}

// The lines that a face shapes, in ems, through a shaper made at the first; the line shaped last is kept,
// which a text asks for as it is measured and again as it is drawn. Not safe for two threads at once.
class ShapedLines {
public:
    template <class MakeShaper>
    std::vector<ShapedGlyph> Shape(std::u32string_view text, const Shaping& shaping, int unitsPerEm,
                                   MakeShaper&& make) {
        if (m_last && m_last->text == text && m_last->shaping == shaping) return m_last->glyphs;
        if (!m_shaper) m_shaper = make();
        const double scale = 1.0 / unitsPerEm;
        std::vector<ShapedGlyph> shaped;
        for (const Shaper::Placed& placed : m_shaper->Shape(text, shaping)) {
            shaped.push_back(
                {placed.index, placed.cluster, placed.advance * scale, placed.x * scale, placed.y * scale});
        }
        m_last = {std::u32string(text), shaping, shaped};
        return shaped;
    }

    // Before the face that the shaper reads goes.
    void Forget() { m_shaper.reset(); }

private:
    struct Line {
        std::u32string text;
        Shaping shaping;
        std::vector<ShapedGlyph> glyphs;
    };

    std::unique_ptr<Shaper> m_shaper;
    std::optional<Line> m_last;
};

class FreeTypeFace final : public Typeface {
public:
    FreeTypeFace(const std::string& file, int index) {
        const std::lock_guard lock(m_engine->mutex);
        if (FT_New_Face(m_engine->library, file.c_str(), index, &m_face) == 0) ChooseCharacterMap();
    }

    FreeTypeFace(std::shared_ptr<const MappedFile> file, int index) : m_file(std::move(file)) {
        const std::lock_guard lock(m_engine->mutex);
        const ByteView bytes = m_file->Bytes();
        if (FT_New_Memory_Face(m_engine->library, bytes.data(), static_cast<FT_Long>(bytes.size()), index,
                               &m_face) == 0)
            ChooseCharacterMap();
    }

    explicit FreeTypeFace(Bytes sfnt) : m_bytes(std::move(sfnt)) {
        const std::lock_guard lock(m_engine->mutex);
        const auto size = static_cast<FT_Long>(m_bytes.size());
        if (FT_New_Memory_Face(m_engine->library, m_bytes.data(), size, 0, &m_face) == 0)
            ChooseCharacterMap();
    }

    ~FreeTypeFace() override {
        const std::lock_guard lock(m_engine->mutex);
        m_lines.Forget();
        FT_Done_Face(m_face);
    }

    bool IsUsable() const { return m_face && FT_IS_SCALABLE(m_face) && m_face->units_per_EM > 0; }
    FaceMetrics Metrics() const {
        return {m_face->ascender, m_face->descender, m_face->units_per_EM, IsSymbolFont()};
    }

    String Family() const override { return FromUtf8(m_face->family_name ? m_face->family_name : ""); }
    String Style() const override { return FromUtf8(m_face->style_name ? m_face->style_name : ""); }
    bool IsBold() const override { return m_face->style_flags & FT_STYLE_FLAG_BOLD; }
    bool IsItalic() const override { return m_face->style_flags & FT_STYLE_FLAG_ITALIC; }
    bool IsSymbolFont() const override {
        return m_face->charmap && m_face->charmap->encoding != FT_ENCODING_UNICODE;
    }
    bool HasPostScriptOutlines() const override {
        return std::string_view(FT_Get_Font_Format(m_face)) != "TrueType";
    }
    double Ascent() const override { return AscentIn(Metrics()); }
    double Descent() const override { return DescentIn(Metrics()); }

    // The font gives the middle of the underline.
    Band Underline() const override {
        const double thickness =
            m_face->underline_thickness > 0 ? m_face->underline_thickness * Scale() : kBand;
        const double middle = m_face->underline_thickness > 0 ? m_face->underline_position * Scale() : -kBand;
        return {middle + thickness / 2, thickness};
    }

    Band Strikethrough() const override {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        if (!os2 || os2->version == 0xFFFF || os2->yStrikeoutSize <= 0) return {kStrikethroughTop, kBand};
        return {os2->yStrikeoutPosition * Scale(), os2->yStrikeoutSize * Scale()};
    }

    const Glyph& GlyphOf(char32_t character) const override {
        const std::lock_guard lock(m_engine->mutex);
        const auto [entry, isNew] = m_glyphs.try_emplace(character);
        if (isNew) entry->second = LoadGlyph(character);
        return entry->second;
    }

    const Glyph& GlyphAt(uint32_t index) const override {
        const std::lock_guard lock(m_engine->mutex);
        const auto [entry, isNew] = m_indexed.try_emplace(index);
        if (isNew) entry->second = LoadIndexed(index);
        return entry->second;
    }

    double Kerning(const Glyph& left, const Glyph& right) const override {
        const std::lock_guard lock(m_engine->mutex);
        return KerningOf(left.index, right.index);
    }

    std::vector<ShapedGlyph> Shape(std::u32string_view text, const Shaping& shaping) const override {
        if (IsSymbolFont()) return ShapeCharacters(text, shaping);
        const std::lock_guard lock(m_engine->mutex);
        return m_lines.Shape(text, shaping, m_face->units_per_EM,
                             [&] { return std::make_unique<Shaper>(m_face); });
    }

private:
    double Scale() const { return 1.0 / m_face->units_per_EM; }

    void ChooseCharacterMap() {
        if (m_face->charmap || FT_Select_Charmap(m_face, FT_ENCODING_MS_SYMBOL) == 0) return;
        if (m_face->num_charmaps > 0) FT_Set_Charmap(m_face, m_face->charmaps[0]);
    }

    double KerningOf(uint32_t left, uint32_t right) const {
        FT_Vector kerning{};
        FT_Get_Kerning(m_face, left, right, FT_KERNING_UNSCALED, &kerning);
        return kerning.x * Scale();
    }

    // A font whose characters are its own is not shaped: each has its glyph, kerned by the kerning table.
    std::vector<ShapedGlyph> ShapeCharacters(std::u32string_view text, const Shaping& shaping) const {
        std::vector<ShapedGlyph> shaped;
        for (uint32_t at = 0; at < text.size(); ++at) {
            const Glyph& glyph = GlyphOf(text[at]);
            const std::lock_guard lock(m_engine->mutex);
            if (shaping.kerning && !shaped.empty())
                shaped.back().advance += KerningOf(shaped.back().glyph, glyph.index);
            shaped.push_back({glyph.index, at, glyph.advance, 0, 0});
        }
        return shaped;
    }

    Glyph LoadGlyph(char32_t character) const {
        uint32_t index = FT_Get_Char_Index(m_face, character);
        if (index == 0 && IsSymbolFont()) index = FT_Get_Char_Index(m_face, kSymbolPage | character);
        return LoadIndexed(index);
    }

    Glyph LoadIndexed(uint32_t index) const {
        Glyph glyph{index};
        if (FT_Load_Glyph(m_face, glyph.index, FT_LOAD_NO_SCALE) != 0) return glyph;
        glyph.advance = m_face->glyph->metrics.horiAdvance * Scale();
        glyph.outline = OutlineReader::Read(m_face->glyph->outline, Scale());
        return glyph;
    }

    const std::shared_ptr<Engine> m_engine = Engine::Shared();
    const Bytes m_bytes;
    const std::shared_ptr<const MappedFile> m_file;
    FT_Face m_face = nullptr;
    mutable std::map<char32_t, Glyph> m_glyphs;
    mutable std::map<uint32_t, Glyph> m_indexed;  // by glyph index, as shaping gives them
    mutable ShapedLines m_lines;
};

template <class... Source>
std::shared_ptr<const FreeTypeFace> OpenFace(Source&&... source) {
    auto face = std::make_shared<FreeTypeFace>(std::forward<Source>(source)...);
    return face->IsUsable() ? std::move(face) : nullptr;
}

// A face whose metrics are known, which opens the font library only at the first question that they do not
// answer: a text that is not shaped asks for no more, and one that is has its line shaped from the file's
// bytes, unless it is in a symbol font.
class KeptFace final : public Typeface {
public:
    KeptFace(std::shared_ptr<const MappedFile> file, int index, const FaceMetrics& metrics)
        : m_file(std::move(file)), m_index(index), m_metrics(metrics) {}

    String Family() const override { return Opened().Family(); }
    String Style() const override { return Opened().Style(); }
    bool IsBold() const override { return Opened().IsBold(); }
    bool IsItalic() const override { return Opened().IsItalic(); }
    bool IsSymbolFont() const override { return Opened().IsSymbolFont(); }
    bool HasPostScriptOutlines() const override { return Opened().HasPostScriptOutlines(); }
    double Ascent() const override { return AscentIn(m_metrics); }
    double Descent() const override { return DescentIn(m_metrics); }
    Band Underline() const override { return Opened().Underline(); }
    Band Strikethrough() const override { return Opened().Strikethrough(); }
    const Glyph& GlyphOf(char32_t character) const override { return Opened().GlyphOf(character); }
    const Glyph& GlyphAt(uint32_t index) const override { return Opened().GlyphAt(index); }
    double Kerning(const Glyph& left, const Glyph& right) const override {
        return Opened().Kerning(left, right);
    }
    std::vector<ShapedGlyph> Shape(std::u32string_view text, const Shaping& shaping) const override {
        if (m_metrics.symbolFont) return Opened().Shape(text, shaping);
        const std::lock_guard lock(m_shaping);
        return m_lines.Shape(text, shaping, m_metrics.unitsPerEm, [&] {
            return std::make_unique<Shaper>(m_file->Bytes(), m_index, m_metrics.unitsPerEm);
        });
    }

private:
    // The bytes are those that the metrics were read from, and were a usable face then: only a want of memory
    // keeps the library from reading them again.
    const FreeTypeFace& Opened() const {
        std::call_once(m_opening, [&] { m_face = OpenFace(m_file, m_index); });
        if (!m_face) throw std::bad_alloc();
        return *m_face;
    }

    const std::shared_ptr<const MappedFile> m_file;
    const int m_index;
    const FaceMetrics m_metrics;
    mutable std::once_flag m_opening;
    mutable std::shared_ptr<const FreeTypeFace> m_face;
    mutable std::mutex m_shaping;
    mutable ShapedLines m_lines;
};

// The stamps of the font library as opened, first, and of every other place where the loader looks for it;
// nothing where the library opened is not the one that the loader finds first now.
std::optional<std::vector<PathStamp>> FreeTypeStamps() {
    const auto paths = LibraryPaths(kFreeType.Find("FT_Init_FreeType"), MAPWEAVE_FREETYPE_LIBRARY);
    if (!paths) return std::nullopt;
    return StampsOf(*paths);
}

// The file is as it was when the metrics were read, and the loader would open the font library that read
// them, as it was then, whatever LD_LIBRARY_PATH says now.
bool MetricsHold(const KeptMetrics& kept, const MappedFile& file) {
    if (file.Stamp() != kept.file || kept.library.empty()) return false;
    if (!std::ranges::all_of(kept.library,
                             [](const PathStamp& stamp) { return StampOf(stamp.path) == stamp; }))
        return false;
    return IsSameFile(StampOf(LibraryFound(MAPWEAVE_FREETYPE_LIBRARY)), kept.library.front());
}

// An installed font's face, from its metrics while they hold; else opened from its file's bytes, with the
// metrics to keep, or by its path, which reads what the bytes alone are no face of, such as a font whose
// file only points to where it lies.
struct InstalledFace {
    TypefacePtr typeface;
    std::optional<KeptMetrics> metrics;
};

InstalledFace OpenInstalled(const FontFile& font, const std::optional<KeptMetrics>& kept) {
    auto file = MappedFile::Map(font.path);
    if (file && kept && MetricsHold(*kept, *file))
        return {std::make_shared<KeptFace>(std::move(file), font.index, kept->face), kept};
    const PathStamp stamp = file ? file->Stamp() : PathStamp{};
    if (auto face = file ? OpenFace(std::move(file), font.index) : nullptr) {
        const FaceMetrics metrics = face->Metrics();
        auto library = FreeTypeStamps();
        if (!library) return {std::move(face)};
        return {std::move(face), KeptMetrics{metrics, stamp, std::move(*library)}};
    }
    return {OpenFace(font.path, font.index)};
}

using Config = std::unique_ptr<FcConfig, platform::FreedBy<FcConfigDestroy>>;

// Fontconfig keeps the elements of a pattern by their offset from the pattern rather than by a pointer, so
// the leak checker takes every pattern that a live configuration holds (such as that of a rule rejecting
// bitmap fonts) for a leak, and would report it after every input of a fuzzing run. A suppression cannot name
// it any closer than the whole library, whose frames carry no names and end the checker's unwinding, and that
// would hide a pattern of ours that is never destroyed; so only what loading a configuration allocates goes
// unwatched, for the whole configuration and for the folders and selections read apart from it alike.
class UnwatchedLoad {
public:
    UnwatchedLoad() {}

private:
#ifdef MAPWEAVE_LEAKS_CHECKED
    const __lsan::ScopedDisabler m_unwatched;
#endif
};

// The folders and caches of fonts that the configuration names, with its selections of the fonts that may be
// used, as a configuration of its own that has no other rule: reading it costs a fraction of reading every
// rule, most of which only matter to a family that is not installed. It follows the files and folders that
// the configuration includes as the library does. Nothing where the environment chooses where the
// configuration lies, a folder is named in a way that this does not follow, a file that must be included is
// missing, or the includes go past kIncludeDepth levels or kIncludedFiles files: the whole configuration is
// read then. Every file that it reads, with the folder that it lies in, and every file or folder that it
// looks for, found or not, is given in `looked`, stamped as it was when it was read or looked for: the whole
// configuration reads no other, and changes with any of them. The font folders that it names are given in
// `fontFolders`, as the system names them.
class FolderList {
public:
    static constexpr size_t kIncludeDepth = 16;
    static constexpr size_t kIncludedFiles = 1'024;

    static std::optional<std::string> Read(std::vector<PathStamp>& looked,
                                           std::vector<std::string>& fontFolders) {
        if (std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT")) return std::nullopt;
        const char* named = std::getenv("FONTCONFIG_FILE");
        const String file = FromUtf8(named ? named : MAPWEAVE_FONTCONFIG_FILE);
        if (!IsAbsolutePath(file)) return std::nullopt;
        FolderList list;
        if (!list.ReadFile(file, 0)) return std::nullopt;
        // where a configuration names no cache, the library keeps its caches in these
        if (!list.m_hasCache) {
            if (!list.Add(u"cachedir", FromUtf8(MAPWEAVE_FONTCONFIG_CACHE)) ||
                !list.Add(u"cachedir", JoinPath(Environment("XDG_CACHE_HOME", u".cache"), u"fontconfig")))
                return std::nullopt;
        }
        looked = std::move(list.m_looked);
        fontFolders = std::move(list.m_fontFolders);
        return list.m_xml + "</fontconfig>";
    }

private:
    FolderList() = default;

    static String Environment(const char* name, TextView otherwise) {
        const char* value = std::getenv(name);
        if (value && *value) return FromUtf8(value);
        const char* home = std::getenv("HOME");
        return home ? JoinPath(FromUtf8(home), otherwise) : String();
    }

    static String FromHome(TextView text) {
        const char* home = std::getenv("HOME");
        return home ? JoinPath(FromUtf8(home), text.substr(2)) : String();
    }

    // A file is read once, however often it is included, as the library reads it.
    bool ReadFile(const String& file, size_t depth) {
        if (!m_read.insert(file).second) return true;
        if (depth > kIncludeDepth || m_read.size() > kIncludedFiles) return false;
        Look(file);
        if (const String folder = FolderOf(file); m_folders.insert(folder).second) Look(folder);
        Bytes content;
        if (FAILED(::ReadFile(file, content))) return false;
        // most files hold only rules of matching, which are left to the whole configuration
        const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
        const auto holds = [&](std::string_view word) { return text.find(word) != std::string_view::npos; };
        if (!holds("selectfont") && !holds("include") && !holds("dir")) return true;
        const auto elements = ReadConfigElements(text);
        if (!elements) return false;
        const String folder = FolderOf(file);
        for (const ConfigElement& element : *elements) {
            const String name = FromUtf8(element.name);
            // which fonts may be used applies to every folder, whichever file says it
            if (name == u"selectfont") m_xml += element.markup;
            if (name == u"dir" || name == u"cachedir" || name == u"include") {
                // a folder's name is text alone, and one with a reference in it is left to the whole
                // configuration
                if (element.content.find_first_of("<&") != std::string_view::npos) return false;
            }
            if ((name == u"dir" || name == u"cachedir") && !Add(name, Resolve(name, element, folder)))
                return false;
            if (name == u"include" && !Include(element, depth)) return false;
            m_hasCache |= name == u"cachedir";
        }
        return true;
    }

    static std::optional<String> AttributeOf(const ConfigElement& element, std::string_view name) {
        const auto value = element.Attribute(name);
        return value ? std::optional(FromUtf8(*value)) : std::nullopt;
    }

    // A folder gives the files in it whose names begin with a digit and end in .conf, in the order of their
    // names. A name that is not absolute lies in the folder of the library's own configuration, whichever
    // file includes it.
    bool Include(const ConfigElement& element, size_t depth) {
        const bool mayBeMissing = AttributeOf(element, "ignore_missing") == u"yes";
        const String text(Trim(FromUtf8(element.content)));
        String path;
        if (AttributeOf(element, "prefix") == u"xdg") {
            path = JoinPath(Environment("XDG_CONFIG_HOME", u".config"), text);
        } else if (text.starts_with(u"~/")) {
            path = FromHome(text);
        } else {
            path = IsAbsolutePath(text) ? text : JoinPath(FolderOf(FromUtf8(MAPWEAVE_FONTCONFIG_FILE)), text);
        }
        if (path.empty()) return mayBeMissing;
        Look(path);
        if (!FileExists(path) && !FolderExists(path)) return mayBeMissing;
        if (!FolderExists(path)) return ReadFile(path, depth + 1);
        std::error_code error;
        const std::filesystem::path native(NativePath(path));
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator entry(native, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.size() > 5 && name[0] >= '0' && name[0] <= '9' && name.ends_with(".conf"))
                names.push_back(name);
            if (names.size() > kIncludedFiles) return false;
        }
        if (error) return false;
        std::ranges::sort(names);
        for (const std::string& name : names) {
            if (!ReadFile(JoinPath(path, FromUtf8(name)), depth + 1)) return false;
        }
        return true;
    }

    // As the configuration resolves a folder's name; empty where it could not be resolved here.
    static String Resolve(TextView element, const ConfigElement& node, const String& folder) {
        const String text(Trim(FromUtf8(node.content)));
        const auto prefix = AttributeOf(node, "prefix");
        if (node.Attribute("salt")) return {};
        if (prefix == u"xdg") {
            return element == u"dir" ? JoinPath(Environment("XDG_DATA_HOME", u".local/share"), text)
                                     : JoinPath(Environment("XDG_CACHE_HOME", u".cache"), text);
        }
        if (prefix == u"relative") return JoinPath(folder, text);
        if (prefix && prefix != u"default" && prefix != u"cwd") return {};
        if (text.starts_with(u"~/")) return FromHome(text);
        return text;
    }

    bool Add(TextView element, const String& path) {
        // a name that would need escaping is rare enough to be left to the whole configuration
        if (!IsAbsolutePath(path) || path.find_first_of(u"&<>") != String::npos) return false;
        const std::string tag = ToUtf8(element);
        m_xml += "<" + tag + ">" + ToUtf8(path) + "</" + tag + ">";
        if (element == u"dir") m_fontFolders.push_back(NativePath(path));
        return true;
    }

    void Look(const String& path) { m_looked.push_back(StampOf(NativePath(path))); }

    std::set<String> m_read;
    std::set<String> m_folders;  // of the files read
    std::vector<PathStamp> m_looked;
    std::vector<std::string> m_fontFolders;
    std::string m_xml = "<fontconfig>";
    bool m_hasCache = false;
};

class Catalog {
public:
    struct Match {
        TypefacePtr typeface;
        std::optional<FontFile> file;
        std::optional<KeptMetrics> metrics;  // of the typeface, to be kept with its answer
        bool isWantedFamily = false;
    };

    static Catalog& Shared() {
        static Catalog catalog;
        return catalog;
    }

    Match Find(TextView family, TextView style) {
        const std::lock_guard lock(m_mutex);
        const auto [entry, isNew] = m_matches.try_emplace({ToLower(family), ToLower(style)});
        if (isNew) entry->second = Choose(family, style, Among::FamilyFonts);
        return entry->second;
    }

    std::optional<FontFile> FileOf(TextView family, TextView style, Among among) {
        if (among == Among::FamilyFonts) return Find(family, style).file;
        const std::lock_guard lock(m_mutex);
        return Choose(family, style, among).file;
    }

private:
    using Pattern = std::unique_ptr<FcPattern, platform::FreedBy<FcPatternDestroy>>;
    using FontSet = std::unique_ptr<FcFontSet, platform::FreedBy<FcFontSetDestroy>>;

    // As the configuration compares families: without spaces, and without case in ASCII.
    static std::string FamilyKey(std::string_view family) {
        std::string key;
        for (const char c : family) {
            if (c != ' ') key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        return key;
    }

    static bool IsAscii(std::string_view text) {
        return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

    // A request answered in an earlier run, whatever answered it, is answered from the answers kept while
    // everything that they depend on is as it was, without opening the font library at all. Else the
    // installed family itself is found among the folders alone; the whole configuration, with the rules that
    // choose a substitute, is read only for a family that is missing.
    Match Choose(TextView family, TextView style, Among among) {
        const bool keeps = among == Among::FamilyFonts && Keeping();
        const std::string request = keeps ? RequestOf(family, style) : std::string();
        if (keeps) {
            if (const FontAnswer* kept = KeptAnswer(request)) {
                OutputDebugStringW(u"the font of " + String(family) + u", " + String(style) +
                                   u" is kept in " + *m_keeping + u"\n");
                FontAnswer answer = *kept;
                Match match = MatchOf(answer, family);
                // metrics read again, or no longer to be had, are kept for the next run
                if (match.metrics != answer.metrics) {
                    answer.metrics = match.metrics;
                    m_kept->Add(request, answer);
                    m_kept->Write(*m_keeping);
                }
                return match;
            }
        }
        if (!m_folders) LoadFolders();
        const std::string name = ToUtf8(family);
        if (*m_folders && m_fontsOf.contains(FamilyKey(name))) {
            const auto candidates =
                among == Among::FamilyFonts ? FontsThatMayMatch(name) : std::optional<FontSet>();
            const auto answer =
                Ask(m_folders->get(), family, style, false, candidates ? candidates->get() : nullptr);
            Match match = MatchOf(answer, family);
            // a family of bitmaps alone is left to the configuration, which may choose a substitute
            if (match.isWantedFamily && match.typeface) {
                if (keeps) Keep(request, WithMetrics(*answer, match), false);
                return match;
            }
        }
        if (!m_whole) LoadWholeConfiguration();
        const auto answer = Ask(m_whole.get(), family, style, true, nullptr);
        Match match = MatchOf(answer, family);
        if (keeps && answer) Keep(request, WithMetrics(*answer, match), true);
        return match;
    }

    static FontAnswer WithMetrics(FontAnswer answer, const Match& match) {
        answer.metrics = match.metrics;
        return answer;
    }

    // Where answers are kept, every font folder that the folders' list names is stamped with every folder in
    // it before the library reads them, and again after, with the library's caches and its own file; the
    // answers are kept only where none changed meanwhile and the library read no font folder that was not
    // stamped, so that the fonts were, as it read them, as their stamps say.
    void LoadFolders() {
        m_folders.emplace();
        std::vector<PathStamp> looked;
        std::vector<std::string> fontFolders;
        const auto folders = FolderList::Read(looked, fontFolders);
        if (!folders) return;
        bool stamped = Keeping();
        for (const std::string& folder : fontFolders) stamped = stamped && StampTree(folder, looked);
        Config config;
        {
            const UnwatchedLoad unwatched;
            config.reset(FcConfigCreate());
            const auto* text = reinterpret_cast<const FcChar8*>(folders->c_str());
            if (!config || !FcConfigParseAndLoadFromMemory(config.get(), text, FcFalse) ||
                !FcConfigBuildFonts(config.get()))
                return;
        }
        m_folderFonts = FcConfigGetFonts(config.get(), FcSetSystem);
        for (int font = 0; m_folderFonts && font < m_folderFonts->nfont; ++font) {
            bool beyondAscii = false;
            FcChar8* family = nullptr;
            for (int n = 0;
                 FcPatternGetString(m_folderFonts->fonts[font], FC_FAMILY, n, &family) == FcResultMatch;
                 ++n) {
                const std::string_view name = reinterpret_cast<const char*>(family);
                std::vector<int>& fonts = m_fontsOf[FamilyKey(name)];
                if (fonts.empty() || fonts.back() != font) fonts.push_back(font);
                beyondAscii |= !IsAscii(name);
            }
            if (beyondAscii) m_beyondAscii.push_back(font);
        }
        if (stamped) m_stamps = StampsAfter(config.get(), looked);
        *m_folders = std::move(config);
    }

    // The file that the library read the cache of each font folder from, by its name in every cache folder,
    // so that a cache made again, or one made where the library looks before, is a change, while caches
    // written for other folders are not; the cache folders themselves, which change with any cache written in
    // them, where it read a folder without a cache.
    static std::vector<std::string> CachePlaces(FcConfig* config, const std::set<std::string>& fontFolders,
                                                const std::set<std::string>& cacheFolders) {
        std::vector<std::string> places;
        for (const std::string& folder : fontFolders) {
            FcChar8* file = nullptr;
            FcCache* const cache =
                FcDirCacheLoad(reinterpret_cast<const FcChar8*>(folder.c_str()), config, &file);
            const std::string name = file ? std::string(FileNameOf(reinterpret_cast<const char*>(file))) : "";
            if (file) FcStrFree(file);
            if (cache) FcDirCacheUnload(cache);
            for (const std::string& cacheFolder : cacheFolders)
                places.push_back(cache && !name.empty() ? cacheFolder + "/" + name : cacheFolder);
        }
        return places;
    }

    static std::string_view FileNameOf(std::string_view path) {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

    // A folder with the folders in it, through links, as the library walks a font folder; false where one
    // cannot be read, or past kMostStamps of them.
    static bool StampTree(const std::string& folder, std::vector<PathStamp>& stamps) {
        std::vector<std::string> pending = {folder};
        while (!pending.empty()) {
            const std::string path = std::move(pending.back());
            pending.pop_back();
            const PathStamp& stamp = stamps.emplace_back(StampOf(path));
            if (stamps.size() > FontAnswers::kMostStamps) return false;
            if (stamp.error || !S_ISDIR(stamp.mode)) continue;
            DIR* const entries = opendir(path.c_str());
            if (!entries) return false;
            while (const dirent* entry = readdir(entries)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                std::string inner = path + "/" + entry->d_name;
                struct stat status {};
                const bool mayBeFolder = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
                if (entry->d_type == DT_DIR ||
                    (mayBeFolder && stat(inner.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
                    pending.push_back(std::move(inner));
            }
            closedir(entries);
        }
        return true;
    }

    // Of every path stamped before, with the places of the font folders' caches, the library's own file,
    // every place where the loader looks for it and the loader's list of libraries: nothing where one that
    // was stamped before changed or the library read a font folder that was not stamped. A cache that the
    // library writes as it reads is of the fonts as they are, so it is stamped after only.
    std::optional<std::vector<PathStamp>> StampsAfter(FcConfig* config,
                                                      const std::vector<PathStamp>& before) {
        std::set<std::string> paths, read;
        for (const PathStamp& stamp : before) paths.insert(stamp.path);
        Collect(FcConfigGetFontDirs(config), read);
        if (!std::ranges::includes(paths, read)) return std::nullopt;
        Collect(FcConfigGetCacheDirs(config), m_cacheFolders);
        for (std::string& place : CachePlaces(config, read, m_cacheFolders)) paths.insert(std::move(place));
        // the library opened is the one that a later run of the same context would find first
        const auto library = LibraryPaths(kFontconfig.Find("FcGetVersion"), MAPWEAVE_FONTCONFIG_LIBRARY);
        if (!library) return std::nullopt;
        paths.insert(library->begin(), library->end());
        paths.insert(kLoaderCache);
        if (paths.size() > FontAnswers::kMostStamps) return std::nullopt;
        std::vector<PathStamp> after = StampsOf({paths.begin(), paths.end()});
        for (const PathStamp& stamp : before) {
            if (*std::ranges::lower_bound(after, stamp.path, {}, &PathStamp::path) != stamp)
                return std::nullopt;
        }
        return after;
    }

    // Unless the user's setting KeepFontAnswers says 0.
    bool Keeping() {
        if (!m_keeping) {
            const auto key = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OLVAN\\Mapweave");
            const bool keeps = !key || RegQueryValueExW(*key, u"KeepFontAnswers").AsLong().value_or(1) != 0;
            m_keeping = keeps ? FontAnswersFile() : String();
        }
        return !m_keeping->empty();
    }

    // The answers of the whole configuration are kept only where it read no file and no font folder that the
    // folders' list had not stamped, and no cache folder beside the folders' own, and none of those changed
    // while it was read.
    void LoadWholeConfiguration() {
        {
            const UnwatchedLoad unwatched;
            m_whole.reset(FcInitLoadConfigAndFonts());
        }
        if (!m_stamps || !m_whole) return;
        std::set<std::string> paths, read;
        for (const PathStamp& stamp : *m_stamps) paths.insert(stamp.path);
        Collect(FcConfigGetConfigFiles(m_whole.get()), read);
        Collect(FcConfigGetConfigDirs(m_whole.get()), read);
        Collect(FcConfigGetFontDirs(m_whole.get()), read);
        std::set<std::string> caches;
        Collect(FcConfigGetCacheDirs(m_whole.get()), caches);
        m_wholeAgrees = std::ranges::includes(paths, read) && std::ranges::includes(m_cacheFolders, caches) &&
                        StampsOf({paths.begin(), paths.end()}) == *m_stamps;
    }

    static void Collect(FcStrList* list, std::set<std::string>& paths) {
        while (const FcChar8* path = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(path));
        FcStrListDone(list);
    }

    // What answers depend on besides the files and folders that they were read from: the variables that the
    // library reads, among them those from which it completes a request with the user's languages, the
    // program's name that it adds to it too, the file that opens the library, whose run path is among the
    // places where the loader looks for it, and the first of those places that holds the library, which
    // LD_LIBRARY_PATH may change (what is preloaded is not, as a tool that watches the program preloads its
    // own).
    static std::string Context() {
        static constexpr const char* kVariables[] = {"FONTCONFIG_FILE",
                                                     "FONTCONFIG_PATH",
                                                     "FONTCONFIG_SYSROOT",
                                                     "HOME",
                                                     "XDG_CONFIG_HOME",
                                                     "XDG_DATA_HOME",
                                                     "XDG_CACHE_HOME",
                                                     "FC_LANG",
                                                     "LC_ALL",
                                                     "LC_CTYPE",
                                                     "LANG",
                                                     "XDG_CURRENT_DESKTOP"};
        std::string context = std::string("program ") + program_invocation_short_name;
        if (Dl_info opener{}; dladdr(reinterpret_cast<void*>(&FindTypeface), &opener) && opener.dli_fname)
            context += std::string("\nopened by ") + opener.dli_fname;
        context += "\nlibrary " + LibraryFound(MAPWEAVE_FONTCONFIG_LIBRARY);
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            context += std::string("\n") + name + (value ? std::string("=") + value : " unset");
        }
        return context;
    }

    // The family and the style as asked for, whole.
    static std::string RequestOf(TextView family, TextView style) {
        const std::string name = ToUtf8(family);
        return std::to_string(name.size()) + ":" + name + ToUtf8(style);
    }

    const FontAnswer* KeptAnswer(const std::string& request) {
        if (!m_keptRead) {
            m_kept = FontAnswers::Read(*m_keeping, Context());
            if (m_kept && !FindsTheSameLibrary(*m_kept)) m_kept.reset();
        }
        m_keptRead = true;
        return m_kept ? m_kept->Find(request) : nullptr;
    }

    // The loader would open the library that the answers were given by: every place where it looks now is
    // missing or as it was then, whatever LD_LIBRARY_PATH says now.
    static bool FindsTheSameLibrary(const FontAnswers& answers) {
        return std::ranges::all_of(LibraryPlaces(MAPWEAVE_FONTCONFIG_LIBRARY), [&](const std::string& place) {
            const PathStamp now = StampOf(place);
            return now.error == ENOENT || std::ranges::find(answers.Stamps(), now) != answers.Stamps().end();
        });
    }

    // Failing to write the answers changes nothing but the next run's time.
    void Keep(const std::string& request, const FontAnswer& answer, bool ofWholeConfiguration) {
        if (!m_stamps || (ofWholeConfiguration && !m_wholeAgrees)) return;
        if (!m_kept || m_kept->Stamps() != *m_stamps) m_kept.emplace(Context(), *m_stamps);
        m_kept->Add(request, answer);
        m_kept->Write(*m_keeping);
    }
    static bool Says(const FcPattern* font, const char* property) {
        FcBool value = FcFalse;
        return FcPatternGetBool(font, property, 0, &value) == FcResultMatch && value;
    }

    // The fonts of the folders among which the library's match for the family lies, in the order of all of
    // them; null where it may lie elsewhere. The library ranks fonts first by what a request says of their
    // file, format, variations, outlines, colour, foundry and characters, and only then by their family; a
    // request as Describe makes it says of these only that it wants no variable font (and no symbol font,
    // which may rank as high). So where one font of the family is neither, the best of all is one of the
    // family, and the best of the family is it, ties going to the first in the same order. A family name
    // beyond ASCII may equal the one asked for by the library's own case folding: every font with one is kept
    // too, and a name asked for beyond ASCII is matched among every font.
    std::optional<FontSet> FontsThatMayMatch(std::string_view family) const {
        if (!IsAscii(family) || !m_folderFonts) return std::nullopt;
        const auto found = m_fontsOf.find(FamilyKey(family));
        if (found == m_fontsOf.end()) return std::nullopt;
        FcPattern* const* fonts = m_folderFonts->fonts;
        const auto ranksFirst = [&](int font) {
            return !Says(fonts[font], FC_VARIABLE) && !Says(fonts[font], FC_SYMBOL);
        };
        if (std::ranges::none_of(found->second, ranksFirst)) return std::nullopt;
        std::vector<int> kept;
        std::ranges::set_union(found->second, m_beyondAscii, std::back_inserter(kept));
        FontSet set(FcFontSetCreate());
        for (const int font : kept) {
            FcPatternReference(fonts[font]);
            if (!set || !FcFontSetAdd(set.get(), fonts[font])) {
                FcPatternDestroy(fonts[font]);
                return std::nullopt;
            }
        }
        return set;
    }

    static std::optional<std::string> TextOf(const Pattern& pattern, const char* property, int index) {
        FcChar8* text = nullptr;
        if (FcPatternGetString(pattern.get(), property, index, &text) != FcResultMatch) return std::nullopt;
        return reinterpret_cast<const char*>(text);
    }

    static Pattern Describe(TextView family, TextView style) {
        Pattern pattern(FcPatternCreate());
        const auto add = [&](const char* property, TextView text) {
            FcPatternAddString(pattern.get(), property,
                               reinterpret_cast<const FcChar8*>(ToUtf8(text).c_str()));
        };
        const auto says = [&](TextView word) { return FindNoCase(style, word) != TextView::npos; };
        add(FC_FAMILY, family);
        add(FC_STYLE, style);
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, says(u"bold") ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.get(), FC_SLANT,
                            says(u"italic") || says(u"oblique") ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
        return pattern;
    }

    // Among the given fonts where there are any, else among every font of the configuration.
    static std::optional<FontAnswer> Ask(FcConfig* config, TextView family, TextView style, bool substitutes,
                                         FcFontSet* among) {
        const Pattern wanted = Describe(family, style);
        if (substitutes) FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());
        FcResult result = FcResultNoMatch;
        const Pattern found(among ? FcFontSetMatch(config, &among, 1, wanted.get(), &result)
                                  : FcFontMatch(config, wanted.get(), &result));
        const auto file = found ? TextOf(found, FC_FILE, 0) : std::nullopt;
        if (!file) return std::nullopt;

        FontAnswer answer{*file};
        FcPatternGetInteger(found.get(), FC_INDEX, 0, &answer.index);
        for (int n = 0; const auto name = TextOf(found, FC_FAMILY, n); ++n) answer.families.push_back(*name);
        return answer;
    }

    Match MatchOf(const std::optional<FontAnswer>& answer, TextView family) {
        if (!answer) return {};
        const FontFile file{answer->file, answer->index};
        InstalledFace& face = m_faces[{answer->file, answer->index}];
        if (!face.typeface) face = OpenInstalled(file, answer->metrics);

        Match match{face.typeface, file, face.metrics};
        for (const std::string& name : answer->families) {
            match.isWantedFamily |= EqualsNoCase(FromUtf8(name), family);
        }
        return match;
    }

    std::mutex m_mutex;
    std::optional<Config> m_folders;  // null where the folders could not be read alone
    const FcFontSet* m_folderFonts = nullptr;
    std::unordered_map<std::string, std::vector<int>> m_fontsOf;  // of the folders, by FamilyKey
    std::vector<int> m_beyondAscii;                               // with a family name beyond ASCII
    Config m_whole;
    std::optional<String> m_keeping;  // the file of the answers kept, empty where they are not
    std::optional<FontAnswers> m_kept;
    bool m_keptRead = false;
    // of what the folders' list and the folders were read from, where answers may be kept
    std::optional<std::vector<PathStamp>> m_stamps;
    std::set<std::string> m_cacheFolders;  // of the folders' configuration
    bool m_wholeAgrees = false;  // the whole configuration read nothing else, and nothing changed meanwhile
    std::map<std::pair<String, String>, Match> m_matches;
    std::map<std::pair<std::string, int>, InstalledFace> m_faces;
};

}  // namespace

TextView StyleName(bool bold, bool italic) {
    if (bold) return italic ? u"Bold Italic" : u"Bold";
    return italic ? u"Italic" : u"Regular";
}

TypefacePtr FindTypeface(TextView family, TextView style) {
    return Catalog::Shared().Find(family, style).typeface;
}

bool IsInstalled(TextView family) {
    return Catalog::Shared().Find(family, StyleName(false, false)).isWantedFamily;
}

std::optional<FontFile> InstalledFontFile(TextView family, TextView style, Among among) {
    return Catalog::Shared().FileOf(family, style, among);
}

TypefacePtr LoadTypeface(Bytes sfnt) {
    return OpenFace(std::move(sfnt));
}

std::optional<FaceMetrics> MetricsOf(const FontFile& font) {
    const auto file = MappedFile::Map(font.path);
    const auto face = file ? OpenFace(file, font.index) : nullptr;
    return face ? std::optional(face->Metrics()) : std::nullopt;
}

TypefacePtr TypefaceOf(const FontFile& font, const std::optional<FaceMetrics>& metrics) {
    if (!metrics) return OpenInstalled(font, std::nullopt).typeface;
    auto file = MappedFile::Map(font.path);
    return file ? std::make_shared<KeptFace>(std::move(file), font.index, *metrics) : nullptr;
}

}  // namespace fonts
