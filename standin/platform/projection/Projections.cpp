/*
 * Looks up coordinate systems and units in PROJ's database and moves points and envelopes between
 * systems. Each public function holds a LockedCatalogue for its whole run, because the PROJ
 * context and the objects made in it are shared by all callers. Systems and operations come from
 * the catalogue as plain pointers that its maps own, so they are used only under that lock.
 * Unknown systems travel as null handles and end as nullopt or false.
 */
#include "platform/projection/Projections.h"

#include <proj.h>
#include <proj_experimental.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "com/Numbers.h"
#include "platform/runtime/OutsideLibrary.h"

namespace projection {
namespace {

// Only finding or moving between systems needs PROJ, and with it SQLite and a TLS stack.
const platform::OutsideLibrary kProj{MAPWEAVE_PROJ_LIBRARY};
OUTSIDE_FUNCTION(kProj, proj_as_wkt);
OUTSIDE_FUNCTION(kProj, proj_context_create);
OUTSIDE_FUNCTION(kProj, proj_context_destroy);
OUTSIDE_FUNCTION(kProj, proj_context_set_enable_network);
OUTSIDE_FUNCTION(kProj, proj_coord);
OUTSIDE_FUNCTION(kProj, proj_create_crs_to_crs_from_pj);
OUTSIDE_FUNCTION(kProj, proj_create_from_database);
OUTSIDE_FUNCTION(kProj, proj_create_from_wkt);
OUTSIDE_FUNCTION(kProj, proj_crs_get_coordinate_system);
OUTSIDE_FUNCTION(kProj, proj_crs_get_geodetic_crs);
OUTSIDE_FUNCTION(kProj, proj_crs_get_sub_crs);
OUTSIDE_FUNCTION(kProj, proj_cs_get_axis_info);
OUTSIDE_FUNCTION(kProj, proj_destroy);
OUTSIDE_FUNCTION(kProj, proj_errno_reset);
OUTSIDE_FUNCTION(kProj, proj_get_authorities_from_database);
OUTSIDE_FUNCTION(kProj, proj_get_id_code);
OUTSIDE_FUNCTION(kProj, proj_get_source_crs);
OUTSIDE_FUNCTION(kProj, proj_get_type);
OUTSIDE_FUNCTION(kProj, proj_log_level);
OUTSIDE_FUNCTION(kProj, proj_normalize_for_visualization);
OUTSIDE_FUNCTION(kProj, proj_string_list_destroy);
OUTSIDE_FUNCTION(kProj, proj_trans);
OUTSIDE_FUNCTION(kProj, proj_trans_bounds);
OUTSIDE_FUNCTION(kProj, proj_uom_get_info_from_database);

using Handle = std::unique_ptr<PJ, platform::FreedBy<proj_destroy>>;

constexpr const char* kEpsg = "EPSG";

// How many points between two corners are transformed to find an envelope's new bounds.
constexpr int kPointsPerEdge = 21;

// Null text, or text that does not parse as an integer, gives 0, which System takes to mean that
// it has no code.
int32_t CodeOf(const char* text) {
    return text ? Truncate(double(ParseInteger(FromUtf8(text)).value_or(0))) : 0;
}

// Looking up a system or a way between two takes milliseconds, so each is kept, also when none was found.
class Catalogue {
public:
    // Both settings belong to the context, so they are made before any lookup uses it. With the
    // network off, PROJ works from what is installed; with logging off, a failed lookup prints
    // nothing.
    Catalogue() {
        proj_context_set_enable_network(Context(), false);
        proj_log_level(Context(), PJ_LOG_NONE);
    }

    PJ_CONTEXT* Context() const { return m_context.get(); }

    // A new entry starts as a null handle and is looked up once; a null found later is a
    // remembered failure, not a reason to try again. A code other than 0 wins over the text. The
    // map keeps ownership of the result.
    PJ* Find(const System& system) {
        const auto [entry, isNew] = m_systems.try_emplace(system);
        if (isNew) entry->second = Horizontal(system.code ? FromCode(system.code) : FromText(system.text));
        return entry->second.get();
    }

    // The key has a direction: from A to B and from B to A are two entries, since callers only run
    // an operation forward. If either system is unknown, the entry stays null.
    PJ* FindOperation(const System& from, const System& to) {
        const auto [entry, isNew] = m_operations.try_emplace({from, to});
        if (isNew && Find(from) && Find(to)) {
            const Handle declared(
                proj_create_crs_to_crs_from_pj(Context(), Find(from), Find(to), nullptr, nullptr));
            // Normalizing returns a new object, so the declared one is freed here. It puts the
            // east axis first: EPSG:4326 declares latitude before longitude, yet the kept
            // operation takes and gives longitude as x.
            if (declared) entry->second.reset(proj_normalize_for_visualization(Context(), declared.get()));
        }
        return entry->second.get();
    }

private:
    // A code is EPSG's if EPSG has it, and else that of any other authority in the database.
    Handle FromCode(int32_t code) const {
        const auto lookUp = [&, text = std::to_string(code)](const char* authority) {
            return Handle(
                proj_create_from_database(Context(), authority, text.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
        };
        Handle system = lookUp(kEpsg);
        if (system) return system;
        const std::unique_ptr<char*, platform::FreedBy<proj_string_list_destroy>> authorities(
            proj_get_authorities_from_database(Context()));
        // The list ends with a null pointer, and is itself null when PROJ cannot give one. The
        // loop stops at the first authority that knows the code.
        for (char** name = authorities.get(); name && *name && !system; ++name) system = lookUp(*name);
        return system;
    }

    Handle FromText(const String& text) const {
        return Handle(proj_create_from_wkt(Context(), ToUtf8(text).c_str(), nullptr, nullptr, nullptr));
    }

    // Without the heights of a compound system and the datum shift of a bound one.
    Handle Horizontal(Handle system) const {
        // The compound system is opened first, because its horizontal part, number 0, may itself
        // be a bound system for the next step. The argument of reset is evaluated before the old
        // object is freed, so PROJ still reads a live one.
        if (system && proj_get_type(system.get()) == PJ_TYPE_COMPOUND_CRS)
            system.reset(proj_crs_get_sub_crs(Context(), system.get(), 0));
        if (system && proj_get_type(system.get()) == PJ_TYPE_BOUND_CRS)
            system.reset(proj_get_source_crs(Context(), system.get()));
        return system;
    }

    // Declared before the maps, as members are destroyed in reverse order and the handles must go
    // before the context that they were made in.
    std::unique_ptr<PJ_CONTEXT, platform::FreedBy<proj_context_destroy>> m_context{proj_context_create()};
    std::map<System, Handle> m_systems;
    std::map<std::pair<System, System>, Handle> m_operations;
};

// The one catalogue, for one thread at a time. It is never destroyed, because PROJ's own statics may go
// first.
class LockedCatalogue {
public:
    // Made at first use, while m_lock is already held.
    Catalogue* operator->() const {
        static auto* const catalogue = new Catalogue;
        return catalogue;
    }

private:
    static inline std::mutex s_mutex;
    // The mutex is not recursive: code that holds a LockedCatalogue must not make a second one,
    // nor call Describe, FindUnit or Transform.
    std::lock_guard<std::mutex> m_lock{s_mutex};
};

// Reads the first axis only and takes its unit for the whole system. The factor converts to metres
// or radians, about 0.01745 for degrees. Whether the unit is linear is the caller's word, not
// PROJ's.
Unit AxisUnit(PJ_CONTEXT* context, PJ* system, bool linear) {
    Unit unit{.linear = linear};
    const char* code = nullptr;
    const Handle axes(proj_crs_get_coordinate_system(context, system));
    proj_cs_get_axis_info(context, axes.get(), 0, nullptr, nullptr, nullptr, &unit.factor, nullptr, nullptr,
                          &code);
    // The code's text belongs to the axes, so it is turned into a number before they are freed.
    unit.code = CodeOf(code);
    return unit;
}

// Prefers the code of the base system and falls back to its well-known text, on a single line,
// when it has none. PROJ owns that text, so it is copied while the base lives.
System GeographicBase(PJ_CONTEXT* context, PJ* projected) {
    const Handle base(proj_crs_get_geodetic_crs(context, projected));
    if (!base) return {};
    if (const int32_t code = CodeOf(proj_get_id_code(base.get(), 0))) return {code};
    const char* const options[] = {"MULTILINE=NO", nullptr};
    const char* text = proj_as_wkt(context, base.get(), PJ_WKT2_2019, options);
    return {0, FromUtf8(text ? text : "")};
}

}  // namespace

// Find has already reduced compound and bound systems, so only plain types are tested here. A
// geographic system is its own base; {3857} is projected, in metres, and based on {4326}.
std::optional<Description> Describe(const System& system) {
    const LockedCatalogue catalogue;
    PJ* found = catalogue->Find(system);
    const PJ_TYPE type = found ? proj_get_type(found) : PJ_TYPE_UNKNOWN;
    PJ_CONTEXT* context = catalogue->Context();
    if (type == PJ_TYPE_PROJECTED_CRS)
        return Description{true, AxisUnit(context, found, true), GeographicBase(context, found)};
    if (type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS)
        return Description{false, AxisUnit(context, found, false), system};
    return std::nullopt;
}

std::optional<Unit> FindUnit(int32_t code) {
    const LockedCatalogue catalogue;
    double factor = 0;
    const char* category = "";
    proj_uom_get_info_from_database(catalogue->Context(), kEpsg, std::to_string(code).c_str(), nullptr,
                                    &factor, &category);
    // A view, because comparing two char pointers with == would compare addresses. The category's
    // text is PROJ's, so it is read under the lock.
    const std::string_view kind = category;
    // A factor still 0 means that nothing usable was found. Units of other kinds, such as scale,
    // are refused: 9001, the metre, passes with factor 1.
    if (factor == 0 || (kind != "linear" && kind != "angular")) return std::nullopt;
    return Unit{code, factor, kind == "linear"};
}

bool Transform(const System& from, const System& to, std::span<WKSPoint> points) {
    const LockedCatalogue catalogue;
    PJ* operation = catalogue->FindOperation(from, to);
    if (!operation) return false;
    // Results are gathered here first, so that a point that fails late leaves the earlier ones
    // unchanged too.
    std::vector<WKSPoint> moved;
    for (const WKSPoint point : points) {
        // The operation is cached and keeps its error state, so an earlier failure is cleared
        // before each point.
        proj_errno_reset(operation);
        // The height is 0, and HUGE_VAL stands for no particular time. PROJ reports a failed point
        // by infinite coordinates, which the next line catches.
        const PJ_XY place = proj_trans(operation, PJ_FWD, proj_coord(point.X, point.Y, 0, HUGE_VAL)).xy;
        if (!std::isfinite(place.x) || !std::isfinite(place.y)) return false;
        moved.push_back({place.x, place.y});
    }
    std::ranges::copy(moved, points.begin());
    return true;
}

bool Transform(const System& from, const System& to, WKSEnvelope& box) {
    const LockedCatalogue catalogue;
    PJ* operation = catalogue->FindOperation(from, to);
    if (!operation) return false;
    WKSEnvelope moved;
    proj_errno_reset(operation);
    if (!proj_trans_bounds(catalogue->Context(), operation, PJ_FWD, box.XMin, box.YMin, box.XMax, box.YMax,
                           &moved.XMin, &moved.YMin, &moved.XMax, &moved.YMax, kPointsPerEdge) ||
        !std::isfinite(moved.XMin + moved.YMin + moved.XMax + moved.YMax))
        return false;
    // PROJ tells an area across the 180th meridian by sides in the wrong order.
    if (moved.XMin > moved.XMax) moved.XMax += 360;
    // Reached only after every check, so a failure leaves the box alone. Sides of 170 and -170
    // arrive here as 170 and 190.
    box = moved;
    return true;
}

}  // namespace projection
