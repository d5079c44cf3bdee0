#include "com/ComObject.h"
#include "com/Format.h"
#include "com/ForwardingStream.h"
#include "com/Limits.h"
#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Progress.h"
#include "model/cim/symbols.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"
#include "model/library/svg.h"
#include "platform/graphics/Metafile.h"
#include "platform/imaging/Codecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/LargePages.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/Gzip.h"
#include "platform/xml/Markup.h"

namespace cli {
namespace {

// The converter, once it has filled the marker.
Ref<IUnknown> ConvertEmf(const String& path, const Metafile& metafile, ICIMVectorMarker* marker) {
    if (metafile.Handle() == 0) throw Failure(path, u"not an enhanced metafile");

    const auto converter = Create<IEMFToMarkerConverter>(CLSID_EMFToMarkerConverter);
    const Heartbeat heartbeat(u"drawing " + FileNameOf(path));
    const HRESULT result = converter->ConvertToMarker(metafile.Handle(), false, marker);
    if (FAILED(result)) throw Failure(path, result == E_FAIL ? u"the metafile is damaged" : Describe(result));
    return converter;
}

// Passes the reads through, and says on a terminal how much of a large document has been read; after that the
// document is drawn, which the last state says.
class WatchedStream : public ForwardingStream<ComObject<IStream>> {
public:
    WatchedStream(TextView path, IStream* stream) : ForwardingStream(stream), m_name(FileNameOf(path)) {
        m_stream->GetSize(&m_size);
        m_line.SetPatience(kPatientBytes);
    }

    HRESULT Read(void* buffer, uint32_t size, uint32_t* done) override {
        uint32_t read = 0;
        const HRESULT result = m_stream->Read(buffer, size, &read);
        m_read += read;
        m_line.Count(m_read);
        constexpr double kMiB = 1 << 20;
        m_line.Show(
            Format(m_read < m_size ? u"%s: read %.1f of %.1f MiB" : u"%s: read %.1f of %.1f MiB, drawing",
                   m_name, double(m_read) / kMiB, double(m_size) / kMiB));
        if (done) *done = read;
        return result;
    }

private:
    // What takes a second or so to read and draw.
    static constexpr uint64_t kPatientBytes = 4 << 20;

    const String m_name;
    uint64_t m_size = 0;
    uint64_t m_read = 0;
    Progress m_line;
};

Ref<IUnknown> ConvertSvg(const String& path, IStream* input, ICIMVectorMarker* marker) {
    const auto converter = Create<ISVGToMarkerConverter>(CLSID_SVGToMarkerConverter);
    const HRESULT result = converter->ConvertToMarker({}, input, nullptr, marker);
    if (result == E_FAIL) throw Failure(path, u"not a well-formed SVG document");
    if (result == E_BOUNDS) throw Failure(path, u"the SVG document nests or repeats too much");
    if (FAILED(result)) throw Failure(path, Describe(result));
    return converter;
}

// The plural ending goes on the first word, which the converters make the noun: "2 texts in a vertical
// writing-mode".
String Counted(int32_t count, TextView kind) {
    String phrase(kind);
    if (count != 1) {
        const size_t end = std::min(phrase.find(u' '), phrase.size());
        const TextView noun = TextView(phrase).substr(0, end);
        const auto endsWith = [&](TextView ending) { return noun.ends_with(ending); };
        if (endsWith(u"s") || endsWith(u"x") || endsWith(u"z") || endsWith(u"ch") || endsWith(u"sh")) {
            phrase.insert(end, u"es");
        } else if (end >= 2 && noun.back() == u'y' &&
                   TextView(u"aeiou").find(noun[end - 2]) == TextView::npos) {
            phrase.replace(end - 1, 1, u"ies");
        } else {
            phrase.insert(end, u"s");
        }
    }
    return Format(u"%d %s", count, phrase);
}

// Of one kind: counted, and how it was drawn when it was drawn otherwise than asked rather than left out.
struct LeftOutKind {
    String counted;
    String drawn;

    String Phrase() const { return drawn.empty() ? counted : counted + u' ' + drawn; }
};

// What the converter left out or drew otherwise, kind by kind.
std::vector<LeftOutKind> LeftOut(IUnknown* converter) {
    std::vector<LeftOutKind> kinds;
    for (const auto& [kind, count] : Query<IMarkerLeftOutContent>(converter)->GetLeftOutContent()) {
        const size_t colon = kind.find(u": ");
        const TextView noun = TextView(kind).substr(0, colon);
        kinds.push_back({Counted(count.AsLong().value_or(0), noun),
                         colon == String::npos ? String() : kind.substr(colon + 2)});
    }
    return kinds;
}

enum class PictureFormat { Svg, PackedSvg, Emf };

// A picture is told by its first bytes, whatever its name; the ending counts only where they tell nothing, so
// that what cannot be read is said as a reader of that format says it.
std::optional<PictureFormat> FormatOf(TextView path, ByteView head) {
    if (imaging::DetectFormat(head) == imaging::Format::Emf) return PictureFormat::Emf;
    if (gzip::IsPacked(head)) return PictureFormat::PackedSvg;
    if (xml::StartsAsMarkup(head) || EndsWithNoCase(path, u".svg")) return PictureFormat::Svg;
    if (EndsWithNoCase(path, u".emf")) return PictureFormat::Emf;
    return std::nullopt;
}

// Enough to tell the formats apart, or to find the markup after a byte-order mark and some white space.
constexpr uint32_t kHeadSize = 4096;

Bytes HeadOf(const String& path, IStream* stream) {
    Bytes head(kHeadSize);
    uint32_t read = 0;
    if (FAILED(stream->Read(head.data(), kHeadSize, &read)) || FAILED(Rewind(stream)))
        throw Failure(path, Describe(STG_E_READFAULT));
    head.resize(read);
    return head;
}

// An svgz file, or the same through a pipe, is unpacked whole, as a pipe is read whole.
Ref<IStream> UnpackedSvg(const String& path, ByteView packed) {
    Bytes unpacked;
    switch (gzip::Unpack(packed, limits::kStreamedInputSize, unpacked)) {
        case gzip::Unpacked::Whole:
            return Query<IStream>(CreateMemoryStream(std::move(unpacked)));
        case gzip::Unpacked::TooLarge:
            throw Failure(
                path, Format(u"it unpacks to more than %u MiB", unsigned(limits::kStreamedInputSize >> 20)));
        case gzip::Unpacked::Damaged:
            break;
    }
    throw Failure(path, u"the packed SVG document is damaged or cut short");
}

[[noreturn]] void RefuseFormat(const String& path) {
    throw Failure(path, u"neither an SVG document, packed or not, nor an enhanced metafile");
}

// A drawing of this size or more (a metafile of some 6,000 shapes) fills tens of megabytes of heap, for which
// large pages pay; below it they cost more time and memory than they save.
constexpr uint64_t kLargeDrawing = 512 << 10;

void ExpectDrawingOf(uint64_t size) {
    if (size >= kLargeDrawing) AdviseLargeHeapPages();
}

// A pipe such as /dev/stdin can be read only once, so it is read whole before its content is looked at.
Ref<IUnknown> ConvertStream(const String& path, ICIMVectorMarker* marker) {
    Bytes content = ReadInput(path);
    ExpectDrawingOf(content.size());
    const auto format = FormatOf(path, content);
    if (!format) RefuseFormat(path);
    if (*format == PictureFormat::Emf) return ConvertEmf(path, Metafile(content), marker);
    if (*format == PictureFormat::PackedSvg) return ConvertSvg(path, UnpackedSvg(path, content), marker);
    return ConvertSvg(path, Query<IStream>(CreateMemoryStream(std::move(content))), marker);
}

Ref<IUnknown> Convert(const String& path, ICIMVectorMarker* marker) {
    if (RequireInput(path) == PathKind::Other) return ConvertStream(path, marker);
    const auto file = OpenInput(path);
    uint64_t size = 0;
    if (SUCCEEDED(file->GetSize(&size))) ExpectDrawingOf(size);
    const auto format = FormatOf(path, HeadOf(path, file));
    if (!format) RefuseFormat(path);
    if (*format == PictureFormat::Emf) return ConvertEmf(path, Metafile(ReadInput(path)), marker);
    if (*format == PictureFormat::PackedSvg)
        return ConvertSvg(path, UnpackedSvg(path, ReadInput(path)), marker);
    return ConvertSvg(path, MakeObject<WatchedStream>(path, file.Get()), marker);
}

void Run(const Invocation& invocation) {
    const String& path = invocation.inputs.front();
    const auto marker = Create<CIMVectorMarker>();
    const auto converter = Convert(path, marker);
    LeaveToTheEnd(converter);
    LeaveToTheEnd(marker);
    const std::vector<LeftOutKind> leftOut = LeftOut(converter);
    if (marker->MarkerGraphics()->Count() == 0) {
        std::vector<String> phrases;
        for (const LeftOutKind& kind : leftOut) phrases.push_back(kind.Phrase());
        throw Failure(path, leftOut.empty()
                                ? String(u"nothing in it can be drawn")
                                : u"nothing in it can be drawn; left out: " + Join(phrases, u", "));
    }
    for (const auto& [kind, drawn] : leftOut) {
        String line =
            u"warning: " + path + u": " + kind + (drawn.empty() ? String(u" left out") : u' ' + drawn);
        // A picture that the budget refused is one of those that cannot be read, so its line says why.
        if (kind.ends_with(u" that cannot be had") || kind.ends_with(u" that cannot be played")) {
            if (const auto budget = TakeUnreadPictures()) line += u": " + *budget;
        }
        Report(line);
    }
    WriteObject(invocation.out, marker);
}

const Registration kMarker({
    .name = "marker",
    .description = "Turn a picture into a vector marker",
    .input = {"PICTURE", "An SVG picture, packed (as .svgz) or not, or an EMF one, told by its content"},
    .outDescription = "The JSON file to write",
    .run = Run,
});

}  // namespace
}  // namespace cli
