#include "com/ComObject.h"
#include "com/Format.h"
#include "com/ForwardingStream.h"
#include "com/Stream.h"
#include "host/cli/Command.h"
#include "host/cli/Progress.h"
#include "model/cim/symbols.h"
#include "model/library/classes.h"
#include "model/library/pictures.h"
#include "model/library/svg.h"
#include "platform/graphics/Metafile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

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

// A pipe such as /dev/stdin has no extension, and is told by its content, which can be read only once.
Ref<IUnknown> ConvertStream(const String& path, ICIMVectorMarker* marker) {
    Bytes content = ReadInput(path);
    const Metafile metafile(content);
    if (metafile.Handle() != 0) return ConvertEmf(path, metafile, marker);
    return ConvertSvg(path, Query<IStream>(CreateMemoryStream(std::move(content))), marker);
}

Ref<IUnknown> Convert(const String& path, ICIMVectorMarker* marker) {
    RequireInput(path);
    if (EndsWithNoCase(path, u".svg"))
        return ConvertSvg(path, MakeObject<WatchedStream>(path, OpenInput(path).Get()), marker);
    if (EndsWithNoCase(path, u".emf")) return ConvertEmf(path, Metafile(ReadInput(path)), marker);
    if (InputKind(path) == PathKind::Other) return ConvertStream(path, marker);
    throw Failure(path, u"neither an .emf nor an .svg file");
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
            if (const auto reason = TakeUnreadPictures()) line += u": " + *reason;
        }
        Report(line);
    }
    WriteObject(invocation.out, marker);
}

const Registration kMarker({
    .name = "marker",
    .description = "Turn a picture into a vector marker",
    .input = {"PICTURE", "An .emf or .svg file"},
    .outDescription = "The JSON file to write",
    .run = Run,
});

}  // namespace
}  // namespace cli
