/*
 * Converts the grids drawn over a map into CIM map grids. ConvertMapGrids walks the grids of a
 * frame, gives them unique names and passes them to ConvertFramedGrid, which picks a converter by
 * interface; ConvertLoneGrid does the same for a grid without a frame. The converters here start
 * from ConvertMapGridBase, add what their kind needs, and end by handing a list of component
 * functions to AddGridComponents. A null result means that the grid is left out.
 */
#include <set>

#include "com/Format.h"
#include "layout/GridComponents.h"
#include "layout/LayoutConverter.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Units.h"
#include "platform/projection/SpatialReferences.h"
#include "strings/documents.h"
#include "strings/results.h"

namespace mapweave {
namespace {

// Three grids called Grid come out as Grid, Grid 1 and Grid 2. The insert both tests and claims a
// name, so a numbered name that an earlier grid already has is passed over as well.
String MakeUniqueGridName(const String& name, std::set<String>& used) {
    String candidate = name;
    for (int32_t number = 1; !used.insert(candidate).second; ++number) {
        candidate = Format(u"%s %d", name, number);
    }
    return candidate;
}

// Asks for more than its name says: the system must be projected too. Unknown units are let
// through, while others must yield a linear unit.
bool AreMapUnitsLinear(IGridIntervals* grid, IProjectedCoordinateSystem* system) {
    if (!grid || !system) return false;
    return grid->Units() == olvanUnits::Unknown || UnitUtil::CreateLinearUnit(grid->Units());
}

// Gives the system itself if it is geographic, the one beneath it if it is projected, and null for
// anything else.
Ref<IGeographicCoordinateSystem> GeographicSystemOf(ISpatialReference* reference) {
    if (const auto geographic = Query<IGeographicCoordinateSystem>(reference)) return geographic;
    const auto projected = Query<IProjectedCoordinateSystem>(reference);
    return projected ? projected->GeographicCoordinateSystem() : nullptr;
}

// A system is known by its code, or by its text when it has none.
bool AreSameSystem(ISpatialReference* a, ISpatialReference* b) {
    if (IsSameObject(a, b)) return true;
    // The code alone is not enough: custom systems commonly share the code 0, and only their text
    // tells them apart.
    return a && b && a->FactoryCode() == b->FactoryCode() && a->WellKnownText() == b->WellKnownText();
}

// The lower-left corner of what the map shows, in the system. A step that fails leaves the point as it is,
// and a map in the grid's own system needs none: the round trip would only blur the coordinates.
WKSPoint CornerOfMap(IMap* map, IProjectedCoordinateSystem* system) {
    const auto view = Query<IDisplayView>(map);
    const auto extent = view ? view->Extent() : nullptr;
    // Without an extent the corner starts at 0, 0 and still goes through the steps below.
    WKSPoint corner = extent ? WKSPoint{extent->XMin(), extent->YMin()} : WKSPoint{};
    WKSPoint moved{};
    const auto mapSystem = Query<IProjectedCoordinateSystem>(map->SpatialReference());
    if (system && AreSameSystem(mapSystem, system)) return corner;
    // The way leads through geographic coordinates: the first step leaves the map's projection,
    // the second enters the grid's. A map in a geographic system has no projected system to leave,
    // so only the second step applies.
    if (mapSystem && SUCCEEDED(mapSystem->UnprojectPoint(corner, &moved))) corner = moved;
    if (system && SUCCEEDED(system->ProjectPoint(corner, &moved))) corner = moved;
    return corner;
}

WKSPoint OriginOfMeasuredGrid(IGridIntervals* grid, IProjectedCoordinateSystem* system, IMap* map) {
    if (!grid) return {};
    // Origin and intervals are stored in the grid's units, but the result has to be in the
    // system's, like the map corner it is combined with.
    const auto inSystemUnits = [&](double x, double y) {
        return WKSPoint{ConvertGridDistance(x, grid, system), ConvertGridDistance(y, grid, system)};
    };
    if (grid->FixedOrigin()) return inSystemUnits(grid->XOrigin(), grid->YOrigin());
    // A grid without a fixed origin starts one interval to the left of and below the visible
    // corner: a corner at 5000, 3000 with intervals of 1000 gives 4000, 2000. The first lines thus
    // lie outside the visible part. With no map to measure from, the origin is 0, 0.
    return map ? CornerOfMap(map, system) - inSystemUnits(grid->XInterval(), grid->YInterval()) : WKSPoint{};
}

}  // namespace

Ref<ICIMMapGrid> LayoutConverter::ConvertLoneGrid(IMapGrid* grid) {
    // No page is at hand to supply a unit, so inches serve as the page unit.
    const auto inches = UnitUtil::CreateLinearUnit(olvanUnits::Inches);
    if (Answers<IGraticule>(grid)) return ConvertGraticule(grid, nullptr, inches);
    if (const auto measured = Query<IMeasuredGrid>(grid)) {
        auto reference = measured->SpatialReference();
        // The factory is created only when the grid has no system of its own; Web Mercator then
        // stands in, so that the grid still has a projected system to be drawn in.
        if (const auto factory = reference ? nullptr : Create<SpatialReferenceFactory>()) {
            reference = factory->CreateProjectedCoordinateSystem(projection::kWebMercator);
        }
        // The null map means that only a fixed origin is used; otherwise the origin is 0, 0.
        return ConvertMeasuredGrid(grid, Query<IProjectedCoordinateSystem>(reference), inches, nullptr);
    }
    // Reference and overlay grids, which ConvertFramedGrid handles, give null here.
    return Answers<IIndexGrid>(grid) ? ConvertIndexGrid(grid, inches) : nullptr;
}

void LayoutConverter::ConvertMapGrids(IMapFrame* frame, ILinearUnit* pageUnit, ICIMMapFrame* converted) {
    const auto map = frame->Map();
    const auto grids = Query<IMapGrids>(frame);
    // Grids need the map's place on earth; without one they are left out, which the log says.
    if (map && Answers<IUnprojectedCoordinateSystem>(map->SpatialReference())) {
        if (grids && grids->GridCount() > 0) ReportOnLayout(ResultCode::MapGridsDropped);
        return;
    }
    const auto array = grids && grids->GridCount() > 0 ? Create<CIMMapGridArray>() : nullptr;
    if (!array) return;
    converted->SetGrids(array);
    ReportOnLayout(ResultCode::GridsMayDiffer);

    // A grid that is dropped still takes up its name.
    std::set<String> names;
    int32_t place = 0;
    for (const auto& grid : grids->Grids()) {
        // Counts null entries too, so it is the position in the source list, from 1: if the second
        // grid is null, the third still has place 3.
        ++place;
        if (!grid) continue;
        const String name = MakeUniqueGridName(grid->Name(), names);
        if (const auto convertedGrid = ConvertFramedGrid(grid, place, map, pageUnit, converted)) {
            // Replaces the plain name that ConvertMapGridBase copied, which may be a duplicate.
            convertedGrid->SetName(name);
            array->Add(convertedGrid);
        }
    }
}

Ref<ICIMMapGrid> LayoutConverter::ConvertFramedGrid(IMapGrid* grid, int32_t place, IMap* map,
                                                    ILinearUnit* pageUnit, ICIMMapFrame* frame) {
    const auto reference = map ? map->SpatialReference() : nullptr;
    // The first interface that matches decides, so the order of these tests matters for a grid
    // that answers more than one.
    if (Answers<IGraticule>(grid)) return ConvertGraticule(grid, reference, pageUnit);
    if (const auto measured = Query<IMeasuredGrid>(grid)) {
        const auto own = measured->SpatialReference();
        // The grid's own system comes before the map's. If the chosen one is not projected, system
        // is null and the grid is reported and dropped below.
        const auto system = Query<IProjectedCoordinateSystem>(own ? own : reference);
        if (AreMapUnitsLinear(Query<IGridIntervals>(grid), system)) {
            return ConvertMeasuredGrid(grid, system, pageUnit, map);
        }
        ReportGridLoss(ResultCode::MeasuredGridDropped, strings::ResultMeasuredGridDropped);
        return nullptr;
    }
    if (Answers<IReferenceGrid>(grid)) return ConvertReferenceGrid(grid, reference, pageUnit, map);
    if (Answers<IIndexGrid>(grid)) return ConvertIndexGrid(grid, pageUnit);
    return Answers<IOverlayGrid>(grid) ? ConvertOverlayGrid(grid, place, pageUnit, frame) : nullptr;
}

void LayoutConverter::ReportGridLoss(ResultCode code, StringID message) {
    // Holds the latest loss only, as a further call overwrites the text.
    m_errorText = Format(u"(%s) - ERROR: %s ", LoadText(strings::LayoutName), LoadText(message));
    ReportOnLayout(code);
}

// Makes the part that the grid kinds share. The caller names the class, then queries the result
// for that class's own interface and stops if either step failed.
Ref<ICIMMapGrid> LayoutConverter::ConvertMapGridBase(IMapGrid* grid, const CLSID& cimClass) {
    const auto converted = Create<ICIMMapGrid>(cimClass);
    if (!converted) return nullptr;
    converted->SetName(grid->Name());
    converted->SetVisible(grid->Visible());
    if (const auto border = Query<ISimpleMapGridBorder>(grid->Border())) {
        if (const auto symbol = ConvertSymbol(border->LineSymbol())) converted->SetBorderSymbol(symbol);
    } else {
        // Also reached when the grid has no border at all. The grid itself is kept, only without a
        // border symbol.
        ReportGridLoss(ResultCode::CalibratedBorderDropped, strings::ResultCalibratedBorderDropped);
    }
    return converted;
}

Ref<ICIMMapGrid> LayoutConverter::ConvertGraticule(IMapGrid* grid, ISpatialReference* reference,
                                                   ILinearUnit* pageUnit) {
    const auto converted = ConvertMapGridBase(grid, CLSID_CIMGraticule);
    const auto graticule = Query<ICIMGraticule>(converted);
    if (!graticule) return nullptr;
    // Without a fixed origin no point is set, unlike the measured grid, which works one out from
    // the map.
    if (const auto intervals = Query<IGridIntervals>(grid); intervals && intervals->FixedOrigin()) {
        graticule->SetOrigin(geometry::MakePoint({intervals->XOrigin(), intervals->YOrigin()}));
    }
    // A lone grid comes with a null reference, so its graticule gets a null system.
    const auto system = GeographicSystemOf(reference);
    graticule->SetCoordinateSystem(system);
    AddGridComponents({m_maker, grid, pageUnit, system}, graticule->Components(),
                      {ConvertGridLines, ConvertGridTicks, ConvertGridSubTicks, ConvertGridLabels,
                       ConvertGridIntersectionPoints});
    graticule->SetFlag9(true);
    return converted;
}

Ref<ICIMMapGrid> LayoutConverter::ConvertMeasuredGrid(IMapGrid* grid, IProjectedCoordinateSystem* system,
                                                      ILinearUnit* pageUnit, IMap* map) {
    const auto converted = ConvertMapGridBase(grid, CLSID_CIMMeasuredGrid);
    const auto measured = Query<ICIMMeasuredGrid>(converted);
    if (!measured) return nullptr;
    // The map may be null here, since ConvertLoneGrid has none to give.
    measured->SetOrigin(geometry::MakePoint(OriginOfMeasuredGrid(Query<IGridIntervals>(grid), system, map)));
    measured->SetCoordinateSystem(system);
    AddGridComponents({m_maker, grid, pageUnit, system, Query<IDisplayView>(map)}, measured->Components(),
                      {ConvertGridLines, ConvertGridTicks, ConvertGridSubTicks, ConvertGridLabels,
                       ConvertGridCornerLabels, ConvertGridIntersectionPoints});
    return converted;
}

Ref<ICIMMapGrid> LayoutConverter::ConvertIndexGrid(IMapGrid* grid, ILinearUnit* pageUnit) {
    const auto converted = ConvertMapGridBase(grid, CLSID_CIMIndexGrid);
    const auto index = Query<ICIMIndexGrid>(converted);
    if (!index) return nullptr;
    // Not checked for null, because both callers have already made sure that the grid answers
    // IIndexGrid.
    const auto cells = Query<IIndexGrid>(grid);
    // The counts come from the labels: five row labels make five rows.
    index->SetRowCount(cells->RowLabelCount());
    index->SetColumnCount(cells->ColumnLabelCount());
    // An index grid divides the frame into cells and has no coordinate system, so none is passed.
    // Tabs take the place of the subticks.
    AddGridComponents({m_maker, grid, pageUnit}, index->Components(),
                      {ConvertGridLines, ConvertGridTicks, ConvertIndexGridTabs, ConvertGridLabels,
                       ConvertGridIntersectionPoints});
    return converted;
}

Ref<ICIMMapGrid> LayoutConverter::ConvertReferenceGrid(IMapGrid* grid, ISpatialReference* reference,
                                                       ILinearUnit* pageUnit, IMap* map) {
    // A reference grid becomes a measured grid with its origin at 0, 0, and only its labels are
    // added. It needs a projected map; otherwise null is returned and nothing is reported.
    const auto system = Query<IProjectedCoordinateSystem>(reference);
    const auto converted = system ? ConvertMapGridBase(grid, CLSID_CIMMeasuredGrid) : nullptr;
    const auto measured = Query<ICIMMeasuredGrid>(converted);
    if (!measured) return nullptr;
    measured->SetOrigin(geometry::MakePoint({0, 0}));
    measured->SetCoordinateSystem(system);
    AddGridComponents({m_maker, grid, pageUnit, system, Query<IDisplayView>(map)}, measured->Components(),
                      {ConvertReferenceGridLabels, ConvertReferenceGridInteriorLabels});
    return converted;
}

}  // namespace mapweave
