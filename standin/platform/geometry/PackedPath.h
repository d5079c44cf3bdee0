#pragma once

#include "platform/geometry/Path.h"

// A path as IPathData holds it. There a figure is closed by ending on its first point, so no Close is
// written.
namespace geometry {

struct PackedPath {
    std::vector<double> coordinates;
    String commands;
};

constexpr bool HasRings(olvanGeometryType type) {
    return type == olvanGeometryType::Polygon || type == olvanGeometryType::Ring;
}

// With `rings`, every figure is closed.
PackedPath Pack(const Path& path, bool rings);

// The commands that no commands stand for: a move and then lines.
String StraightCommands(size_t pointCount);

// What StraightCommands gives for as many commands.
bool AreStraight(TextView commands);

PackedPath PackedOf(IPathData& data);

// Reading stops at a letter that is no command or lacks its coordinates.
Path Unpack(const PackedPath& packed, bool rings);
Path Unpack(std::span<const double> coordinates, TextView commands, bool rings);
Path ReadPath(IPathData& data, bool rings);

// Which point of the path as stored is its first: that of the last move before anything else. Nothing where
// the commands do not begin with a move.
std::optional<size_t> StartPlace(TextView commands);
std::optional<WKSPoint> StoredStart(const PackedPath& packed);

// Whether reading uses every command and coordinate, so that figures appended as stored are read as they
// would be alone.
bool IsWhole(const PackedPath& packed);

// Into a geometry whose figures were never set, which has no commands to clear.
void WritePath(IPathData& data, const Path& path, bool rings);

}  // namespace geometry
