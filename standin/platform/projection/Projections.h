#pragma once

#include <optional>

#include "model/core/basics.h"

// Coordinate systems and the way between them, by PROJ and its installed database; never by the network.
namespace projection {

// A system by its code, else by its well-known text.
struct System {
    int32_t code = 0;
    String text;

    auto operator<=>(const System&) const = default;
};

struct Unit {
    int32_t code = 0;
    double factor = 0;  // metres or radians
    bool linear = true;
};

struct Description {
    bool projected = false;
    Unit unit;
    System geographic;  // what a projected system is based on
};

// Nothing for what is unknown, or neither geographic nor projected.
std::optional<Description> Describe(const System& system);

// The linear or angular unit of an EPSG code.
std::optional<Unit> FindUnit(int32_t code);

// X is east or the longitude, whatever axis order a system declares. False, with nothing changed, when a
// system is unknown or a point has no place in the target.
bool Transform(const System& from, const System& to, std::span<WKSPoint> points);

// The envelope of the transformed area, whose edges may bend.
bool Transform(const System& from, const System& to, WKSEnvelope& box);

}  // namespace projection
