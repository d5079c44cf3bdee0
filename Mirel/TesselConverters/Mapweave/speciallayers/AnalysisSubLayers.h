#pragma once

#include "model/cim/definitions.h"

struct ICIMRenderedLayer;
struct IRenderedLayer;
struct IRWSolveContext;
enum class olvanGeometryType : int32_t;

// The sub-layers of a network analysis layer, which are known by the names of their classes.
namespace mapweave {

inline constexpr TextView kPolylineBarriers = u"PolylineBarriers";
inline constexpr TextView kPolygonBarriers = u"PolygonBarriers";

// Null when the object cannot be written to a stream and read back.
Ref<IUnknown> CloneByPersistence(IUnknown* object);

// Some classes are drawn otherwise in the newer model. The first is for a copy that is yet to be converted.
void FixPolygonRenderer(TextView className, IRenderedLayer* layer);
void FixConvertedRenderer(TextView className, ICIMRenderedLayer* layer);

// The converted sub-layers in their order.
class AnalysisSubLayers {
public:
    // `definition` is null for one that could not be converted; its shape still places the barriers.
    void Add(TextView className, olvanGeometryType shape, ICIMDefinition* definition);

    // Those that had to be made: the polyline barriers between the points and the polygons, the others last.
    void AddBarriers(ICIMDefinition* polylineBarriers, ICIMDefinition* polygonBarriers);

    Ref<IStringArray> URIs() const;

    // Lets the host choose renderers for the made barriers and for whichever sub-layers it names.
    void ApplySolverRenderers(IUnknown* solver, IRWSolveContext* context) const;

private:
    struct Entry {
        String className;
        Ref<ICIMDefinition> definition;
    };

    std::vector<Entry> m_entries;
    std::vector<Entry> m_made;
    size_t m_barrierPosition = 0;
    bool m_hasPolygons = false;
};

}  // namespace mapweave
