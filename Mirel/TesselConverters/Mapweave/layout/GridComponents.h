#pragma once

#include "framework/Resources.h"
#include "model/cim/grids.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/display.h"
#include "model/older/grids.h"
#include "model/older/spatial_references.h"

namespace mapweave {

class ElementMaker;

// What the components of one grid are made from. The last three may be null.
struct GridSource {
    const ElementMaker& maker;
    IMapGrid* grid;
    Ref<ILinearUnit> pageUnit;
    Ref<ISpatialReference> reference = nullptr;
    Ref<IDisplayView> view = nullptr;

    double ToPageUnits(double points) const;
};

// Makes the component of one orientation; null when the grid has none of the kind.
using GridComponentMaker = Ref<ICIMMapGridComponent>(const GridSource&, CIMGridOrientation);

GridComponentMaker ConvertGridLines, ConvertGridTicks, ConvertGridSubTicks, ConvertGridIntersectionPoints;
GridComponentMaker ConvertGridLabels, ConvertGridCornerLabels;
GridComponentMaker ConvertReferenceGridLabels, ConvertReferenceGridInteriorLabels;
GridComponentMaker ConvertIndexGridTabs;

// Each kind in turn, the one that follows the Y interval first.
void AddGridComponents(const GridSource& source, ICIMMapGridComponentArray* components,
                       std::initializer_list<GridComponentMaker*> kinds);

// The four switches of an IGridSides; all off without one.
struct SideFlags {
    explicit SideFlags(IGridSides* sides);

    // On the side where a component of the orientation starts, and where it ends.
    bool AtStart(CIMGridOrientation orientation) const {
        return orientation == CIMGridOrientation::Y ? left : bottom;
    }
    bool AtEnd(CIMGridOrientation orientation) const {
        return orientation == CIMGridOrientation::Y ? right : top;
    }

    bool AreAllAlike() const { return bottom == left && left == top && top == right; }

    // The CIMGridSide of each that is on.
    Ref<ILongArray> CreateSideList() const;

    bool bottom, left, top, right;
};

// Null when the class cannot be created.
Ref<ICIMMapGridComponent> CreateGridComponent(StringID name, CIMGridComponentType type,
                                              CIMGridOrientation orientation,
                                              const CLSID& classID = CLSID_CIMMapGridComponent);

// Gives the component two new endings; false, and none, when they cannot be created.
bool CreateGridEndings(ICIMMapGridComponent* component);

Ref<ICIMMapGridPattern> CreateGridPattern(double interval);

// The grid's own interval for the component's orientation; a grid without intervals gives no pattern.
void SetGridPatternInterval(const GridSource& source, ICIMMapGridComponent* component);

// From the grid's units into those of the system; unchanged when either is missing.
double ConvertGridDistance(double distance, IGridIntervals* grid, IProjectedCoordinateSystem* system);

// Both endings, each with a label style for its side.
void AddGridLabelEndings(const GridSource& source, ICIMMapGridComponent* component);

// Null without a font; black without a colour.
Ref<ICIMSymbolReference> CreateGridLabelTextSymbol(IFont* font, IColor* color);

// Opaque, whatever the colour's transparency.
Ref<ICIMColor> CreateGridColor(IColor* color);

}  // namespace mapweave
