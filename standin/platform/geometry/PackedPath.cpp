/*
 * Converts between a Path and the flat form that IPathData stores, one list of numbers and one
 * string of command letters. Pack drops Close and ends closed figures on their first point
 * instead; Unpack puts the Close back when told that the figures are rings. A single figure made
 * of lines needs no commands at all, so WritePath leaves them out and Unpack takes an empty string
 * to mean a move and then lines.
 */
#include "platform/geometry/PackedPath.h"

#include <algorithm>
#include <span>

namespace geometry {
namespace {

// Adds the letter and its points together, which keeps the two lists in step; a verb's own value
// is its letter.
void Append(PackedPath& packed, Verb verb, const WKSPoint* points, size_t count) {
    packed.commands.push_back(char16_t(verb));
    for (const WKSPoint point : std::span(points, count)) {
        packed.coordinates.push_back(point.X);
        packed.coordinates.push_back(point.Y);
    }
}

bool IsVerb(char16_t letter) {
    return TextView(u"MLCAZ").find(letter) != TextView::npos;
}

}  // namespace

// Figure by figure, in place. A figure without a segment is left out, and a closed one ends on its first
// point unless it is there already.
PackedPath Pack(const Path& path, bool rings) {
    const std::vector<Verb>& verbs = path.Verbs();
    PackedPath packed;
    // A closed figure may gain its first point at its end.
    packed.coordinates.reserve(2 * (path.Points().size() + verbs.size()));
    packed.commands.reserve(verbs.size() + 1);
    const WKSPoint* next = path.Points().data();
    for (auto verb = verbs.begin(); verb != verbs.end();) {
        const auto end = std::find(verb + 1, verbs.end(), Verb::Move);
        const bool drawn =
            std::any_of(verb, end, [](Verb each) { return each != Verb::Move && each != Verb::Close; });
        if (!drawn) {
            // The points of a figure left out must still be stepped over, or the next figure would
            // start on them.
            for (; verb != end; ++verb) next += PointsOf(*verb);
            continue;
        }
        const WKSPoint start = *next++;
        WKSPoint last = start;
        bool closed = rings;
        Append(packed, Verb::Move, &start, 1);
        for (++verb; verb != end; ++verb) {
            if (*verb == Verb::Close) {
                // Close has no point, so `next` stays; the closing line waits until the figure
                // ends.
                closed = true;
                continue;
            }
            Append(packed, *verb, next, PointsOf(*verb));
            next += PointsOf(*verb);
            last = next[-1];
        }
        // A closed triangle of three points becomes a move and three lines with eight numbers; one
        // that already ends on its start gains nothing.
        if (closed && last != start) Append(packed, Verb::Line, &start, 1);
    }
    return packed;
}

// A second move makes this false, so two figures of lines still need their commands written.
bool AreStraight(TextView commands) {
    return commands.empty() || (commands.front() == char16_t(Verb::Move) &&
                                commands.find_first_not_of(char16_t(Verb::Line), 1) == TextView::npos);
}

String StraightCommands(size_t pointCount) {
    String commands(pointCount, char16_t(Verb::Line));
    if (pointCount > 0) commands.front() = char16_t(Verb::Move);
    return commands;
}

PackedPath PackedOf(IPathData& data) {
    return {data.Coordinates(), data.Commands()};
}

Path Unpack(const PackedPath& packed, bool rings) {
    return Unpack(packed.coordinates, packed.commands, rings);
}

Path Unpack(std::span<const double> coordinates, TextView commands, bool rings) {
    Path path;
    if (commands.empty()) {
        // A move and then lines, added at once.
        std::vector<WKSPoint> points(coordinates.size() / 2);
        for (size_t i = 0; i < points.size(); ++i) points[i] = {coordinates[2 * i], coordinates[2 * i + 1]};
        path.AddLines(points, rings);
        return path;
    }
    // A verb for each command and each figure's close.
    path.Reserve(2 * commands.size() + 1, coordinates.size() / 2);

    std::span<const double> rest = coordinates;
    const auto point = [&](size_t i) { return WKSPoint{rest[2 * i], rest[2 * i + 1]}; };
    for (const char16_t letter : commands) {
        const Verb verb = Verb(letter);
        // Figures read before the stop are kept, and the last of them is still closed below for
        // rings.
        if (!IsVerb(letter) || rest.size() < 2 * PointsOf(verb)) break;
        // For rings a move also ends the figure before it. At the very first move nothing is open,
        // and Close does nothing.
        if (verb == Verb::Close || (verb == Verb::Move && rings)) path.Close();
        if (verb == Verb::Move) path.MoveTo(point(0));
        if (verb == Verb::Line) path.LineTo(point(0));
        // Curves and arcs start at the current point, so Add continues the open figure instead of
        // beginning another.
        if (PointsOf(verb) == 3) path.Add({verb, path.CurrentPoint(), point(0), point(1), point(2)});
        rest = rest.subspan(2 * PointsOf(verb));
    }
    if (rings) path.Close();
    return path;
}

Path ReadPath(IPathData& data, bool rings) {
    return Unpack(PackedOf(data), rings);
}

std::optional<size_t> StartPlace(TextView commands) {
    const size_t moves = commands.find_first_not_of(char16_t(Verb::Move));
    if (!commands.empty() && moves == 0) return std::nullopt;
    // Two moves and then a line give 1, the second move's point. With nothing but moves the search
    // finds no end, and the length stands in for it.
    return commands.empty() ? 0 : std::min(moves, commands.size()) - 1;
}

std::optional<WKSPoint> StoredStart(const PackedPath& packed) {
    const auto first = StartPlace(packed.commands);
    const std::vector<double>& xy = packed.coordinates;
    if (!first || xy.size() < 2 * *first + 2) return std::nullopt;
    return WKSPoint{xy[2 * *first], xy[2 * *first + 1]};
}

bool IsWhole(const PackedPath& packed) {
    if (packed.commands.empty()) return packed.coordinates.size() % 2 == 0;
    size_t used = 0;
    for (const char16_t letter : packed.commands) {
        if (!IsVerb(letter)) return false;
        used += 2 * PointsOf(Verb(letter));
    }
    return used == packed.coordinates.size();
}

void WritePath(IPathData& data, const Path& path, bool rings) {
    const PackedPath packed = Pack(path, rings);
    data.SetCoordinates(packed.coordinates);
    // Without commands the coordinates alone read back as one figure of lines.
    if (!AreStraight(packed.commands)) data.SetCommands(packed.commands);
}

}  // namespace geometry
