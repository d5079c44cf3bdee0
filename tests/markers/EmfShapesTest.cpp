/*
 * Checks shapes, pens, coordinates, clips and the merging of graphics. Records pass through the
 * fixture, and the tests compare the bounds, areas and symbols of what comes out. Positions are
 * given as marker geometry, so a y on the page reappears as 50 - y. Many cases lead to the same
 * rectangle or symbol by different records, which isolates the one setting each is about.
 */
#include <numbers>

#include "EmfConversion.h"

namespace test {
namespace {

using std::numbers::pi;
using EmfShapesTest = EmfConversion;

double AreaOf(ICIMMarkerGraphic* graphic) {
    return geometry::Area(geometry::PathOf(graphic->Geometry()));
}

TEST_F(EmfShapesTest, AShapeIsOneGraphicWithItsStrokeAboveItsFill) {
    // The pen is deleted while it is selected and must still draw the box.
    const auto graphic =
        PlayOne({SolidBrush(1, kRed), Select(1), Pen(2, 0, 2), Select(2), {DELETEOBJECT, 2}, kBox});
    EXPECT_TRUE(Covers(graphic->Geometry(), {10, 25, 30, 45}));
    EXPECT_TRUE(Matches(graphic->Symbol(), R"({"$class": "CIMPolygonSymbol", "SymbolLayers": [
        {"$class": "CIMSolidStroke", "Width": 2, "CapStyle": 1, "JoinStyle": 1, "MiterLimit": 10,
         "Color": {"Red": 0, "Blue": 255, "Alpha": 100}},
        {"$class": "CIMSolidFill", "Color": {"Red": 255, "Blue": 0}}]})"));
}

TEST_F(EmfShapesTest, MappingsLeadToTheSamePlace) {
    // All cases end at kBox. In the first, ten units make a pixel. In mode 3 a unit is 0.01 mm, so
    // 254 is a tenth of an inch, or 10 pixels, and y runs up. Extents are ignored in the default
    // mode and when they are zero. With the world transform, mode 2 shifts before the doubling, so
    // 5 becomes 10 in x, while mode 3 shifts after it, so 5 stays 5 in y. Restoring level 1 drops
    // both saved states, and the restore after it finds none and does nothing.
    const Records cases[] = {
        {{SETMAPMODE, 8},
         {SETWINDOWEXTEX, 1000, 500},
         {SETVIEWPORTEXTEX, 100, 50},
         {RECTANGLE, 100, 50, 300, 250}},
        {{SETMAPMODE, 3}, {RECTANGLE, 254, -127, 762, -635}},
        {{SETMAPMODE, 4}, {SETVIEWPORTORGEX, 0, 50}, {RECTANGLE, 10, 25, 30, 45}},
        {{SETWINDOWORGEX, 100, 100}, {SETWINDOWEXTEX, 7, 7}, {RECTANGLE, 130, 125, 110, 105}},
        {{SETMAPMODE, 8}, {SETWINDOWEXTEX, 0, 0}, {SETVIEWPORTEXTEX, 5, 0}, kBox},
        {{SETWORLDTRANSFORM, 2.f, 0.f, 0.f, 2.f, 0.f, 0.f},
         {MODIFYWORLDTRANSFORM, 1.f, 0.f, 0.f, 1.f, 5.f, 0.f, 2},
         {MODIFYWORLDTRANSFORM, 1.f, 0.f, 0.f, 1.f, 0.f, 5.f, 3},
         {RECTANGLE, 0, 0, 10, 10}},
        {{SAVEDC}, {SETWINDOWORGEX, 9, 9}, {SAVEDC}, {SETMAPMODE, 6}, {RESTOREDC, 1}, {RESTOREDC, -1}, kBox},
    };
    for (const Records& records : cases) {
        // The address within the array gives the index of the case that failed.
        EXPECT_TRUE(Covers(PlayOne(records)->Geometry(), {10, 25, 30, 45})) << "case " << &records - cases;
    }
}

TEST_F(EmfShapesTest, TheIsotropicModeScalesBothAxesAlike) {
    // Taken as they stand, the extents would scale x by 0.4 and y by 0.2, and the square box would
    // come out twice as wide as high.
    const auto box = geometry::BoundsOf(
        PlayOne({{SETMAPMODE, 7}, {SETWINDOWEXTEX, 1000, 1000}, {SETVIEWPORTEXTEX, 400, -200}, kBox})
            ->Geometry());
    EXPECT_NEAR(geometry::Width(box), geometry::Height(box), 1e-9);
}

TEST_F(EmfShapesTest, PensKeepTheirWidthsEndsAndDashes) {
    // The entries begin with their own count, so the default of a single 0 means no custom dashes.
    const auto extended = [](int style, int width, const Record& entries = {0}) {
        return Record{EXTCREATEPEN, 1, 0, 0, 0, 0, style, width, 0, kBlue, 0} + entries;
    };
    // Ten units make a pixel here, so a width of 20 becomes 2. A pen of width 0 is a hairline and
    // gets a negative width of one unit, -0.1, which keeps it apart from a real width of 1, 0.1.
    // Custom dashes are scaled likewise, 40 and 20 to 4 and 2. A hatched pen cannot be a plain
    // stroke, so it becomes a picture fill of the line widened by 1.5 on each side, which makes up
    // its width of 3.
    const std::pair<Record, const char*> cases[] = {
        {Pen(1, 1, 20), R"({"Width": 2, "Effects": [{"DashTemplate": [4, 4]}]})"},
        {Pen(1, 2, 0), R"({"Width": -0.1, "Effects": [{"DashTemplate": [0, 2]}]})"},
        {Pen(1, 0, 0), R"({"Width": -0.1, "Effects": null})"},
        {Pen(1, 0, 1), R"({"Width": 0.1})"},
        {Pen(1, 0, 2), R"({"Width": 0.2})"},
        {Pen(1, 0, 9), R"({"Width": 0.9})"},
        {Pen(1, 0, 10), R"({"Width": 1})"},
        {extended(0x10000, 5), R"({"Width": 0.5})"},
        {extended(4, 0), R"({"CapStyle": 0, "Effects": [{"DashTemplate": [3, 1, 1, 1, 1, 1]}]})"},
        {extended(0x12100, 30), R"({"Width": 3, "CapStyle": 2, "JoinStyle": 2, "Effects": null})"},
        {extended(0x11207, 30, {2, 40, 20}),
         R"({"CapStyle": 0, "JoinStyle": 0, "Effects": [{"DashTemplate": [4, 2]}]})"},
        {{EXTCREATEPEN, 1, 0, 0, 0, 0, 0x10001, 30, 3, kBlue, 0, 0}, R"({"Width": 3, "Color": {"Blue": 0}})"},
        {{EXTCREATEPEN, 1, 0, 0, 0, 0, 0x10000, 30, 2, kBlue, 0, 0},
         R"({"$class": "CIMPictureFill", "Effects": [{"$class": "CIMGeometricEffectBuffer", "Size": 1.5}]})"},
    };
    for (const auto& [pen, expected] : cases) {
        // A hairline's dashes are measured in the pixels of the last drawing, here of an empty polygon.
        const auto graphic = Play({{SETMAPMODE, 8},
                                   {SETWINDOWEXTEX, 1000, 500},
                                   {SETVIEWPORTEXTEX, 100, 50},
                                   Bounded(POLYGON) + Record{0},
                                   pen,
                                   Select(1),
                                   kBox})
                                 .back();
        EXPECT_TRUE(Matches(TopLayer<IUnknown>(graphic), expected));
    }
}

TEST_F(EmfShapesTest, ATransformationAfterThePathOnlyWidensThePen) {
    // The path's points are fixed as they are recorded, so the later scaling by 3 leaves the box
    // alone and takes the pen from 2 to 6.
    const auto graphic = PlayOne({Pen(1, 0, 2),
                                  Select(1),
                                  {BEGINPATH},
                                  kBox,
                                  {ENDPATH},
                                  {SETWORLDTRANSFORM, 3.f, 0.f, 0.f, 3.f, 0.f, 0.f},
                                  {STROKEPATH}});
    EXPECT_TRUE(Covers(graphic->Geometry(), {10, 25, 30, 45}));
    EXPECT_TRUE(Matches(TopLayer<IUnknown>(graphic), R"({"Width": 6})"));
}

TEST_F(EmfShapesTest, FilledFiguresHaveTheirPlaceAndArea) {
    // The squares share a 10 by 10 corner. The default rule leaves it empty, 800 - 200 = 600, and
    // the winding rule fills it once, 800 - 100 = 700.
    const Record twoSquares = Bounded(POLYPOLYGON) + Record{2, 8, 4, 4} + Record{0, 0, 20, 0, 20, 20, 0, 20} +
                              Record{10, 10, 30, 10, 30, 30, 10, 30};
    // The circle's box, then a start at its right and an end at its top. Counterclockwise, the
    // default, that is a quarter of the disc, 100 pi, and clockwise it is the other three.
    const Record rightToTop = {0, 0, 40, 40, 40, 20, 20, 0};
    // The area tells apart what bounds alone cannot, such as the two fill rules on the same
    // squares. POLYGON16 packs a point into a word with x in the low half, so 0xFFF6 is (-10, 0).
    // POLYDRAW's types are bytes, the lowest first. FILLPATH closes the open triangle. The widened
    // line has flat ends and so covers 10 by 4. FILLRGN names its brush itself, and its rectangle
    // is not moved by the window origin.
    const struct {
        Records records;
        WKSEnvelope box;
        double area;
    } cases[] = {
        {{{ELLIPSE, 0, 0, 20, 40}}, {0, 10, 20, 50}, 200 * pi},
        {{{ROUNDRECT, 0, 0, 40, 40, 20, 20}}, {0, 10, 40, 50}, 1200 + 100 * pi},
        {{Record{PIE} + rightToTop}, {20, 30, 40, 50}, 100 * pi},
        {{{SETARCDIRECTION, 2}, Record{PIE} + rightToTop}, {0, 10, 40, 50}, 300 * pi},
        {{Record{CHORD} + rightToTop}, {20, 30, 40, 50}, 100 * pi - 200},
        {{twoSquares}, {0, 20, 30, 50}, 600},
        {{{SETPOLYFILLMODE, 2}, twoSquares}, {0, 20, 30, 50}, 700},
        {{Bounded(POLYGON16) + Record{3, 0, 0xFFF6, 0x000AFFF6}}, {-10, 40, 0, 50}, 50},
        {{Bounded(POLYDRAW) + Record{3, 5, 5, 15, 5, 15, 15, 0x030206}}, {5, 35, 15, 45}, 50},
        {{{SETWINDOWORGEX, 1, 1}, {SETPIXELV, 5, 5, kRed}}, {4, 45, 5, 46}, 1},
        {{{BEGINPATH},
          {MOVETOEX, 5, 5},
          {LINETO, 15, 5},
          Bounded(POLYLINETO) + Record{1, 15, 15},
          {ENDPATH},
          {FILLPATH}},
         {5, 35, 15, 45},
         50},
        {{Pen(1, 0x200, 4),
          Select(1),
          {BEGINPATH},
          {MOVETOEX, 5, 5},
          {LINETO, 15, 5},
          {ENDPATH},
          {WIDENPATH},
          {FILLPATH}},
         {5, 43, 15, 47},
         40},
        {{{SETWINDOWORGEX, 50, 50},
          SolidBrush(1, kRed),
          Bounded(FILLRGN) + Record{48, 1, 32, 1, 1, 16, 0, 0, 0, 0, 10, 5, 30, 25}},
         {10, 25, 30, 45},
         400},
    };
    for (auto [records, box, area] : cases) {
        SCOPED_TRACE(area);
        // The null pen goes first, so that the case which widens a path can still select its own.
        records.insert(records.begin(), kNullPen);
        const auto graphic = PlayOne(records);
        EXPECT_TRUE(Covers(graphic->Geometry(), box));
        EXPECT_NEAR(AreaOf(graphic), area, area / 100);
    }
}

TEST_F(EmfShapesTest, OpenAndFlatFiguresAreStrokedAsLines) {
    // A Bezier needs three points for each curve after the start, so the fifth point at (99, 99)
    // is left over and must not stretch the bounds. ARCTO first draws a line to the arc's start
    // and leaves the position at its end, from where LINETO goes on. A rectangle without height
    // has nothing to fill and becomes a line.
    const std::pair<Records, WKSEnvelope> cases[] = {
        {{Bounded(POLYLINE) + Record{3, 0, 0, 10, 0, 10, 10}}, {0, 40, 10, 50}},
        {{Bounded(POLYBEZIER) + Record{5, 0, 0, 0, 40, 20, 40, 20, 0, 99, 99}}, {0, 20, 20, 50}},
        {{{ARC, 0, 0, 40, 40, 40, 20, 20, 0}}, {20, 30, 40, 50}},
        {{{MOVETOEX, 60, 40}, {ARCTO, 0, 0, 40, 40, 40, 20, 20, 0}, {LINETO, 0, 0}}, {0, 10, 60, 50}},
        {{{SETWINDOWORGEX, -10, -10}, {MOVETOEX, 0, 0}, {LINETO, 5, 5}}, {10, 35, 15, 40}},
        {{kNullBrush, {RECTANGLE, 5, 5, 25, 5}}, {5, 45, 25, 45}},
    };
    for (const auto& [records, box] : cases) {
        const auto graphic = PlayOne(records);
        EXPECT_TRUE(Matches(
            graphic, R"({"Geometry": {"$class": "Polyline"}, "Symbol": {"$class": "CIMLineSymbol"}})"));
        EXPECT_TRUE(Covers(graphic->Geometry(), box));
    }
}

TEST_F(EmfShapesTest, NeighboursMergeWhereThatDoesNotShow) {
    const Record overlapping = {RECTANGLE, 20, 15, 40, 35};
    const auto graphics = Play({kNullPen,
                                SolidBrush(1, kRed),
                                SolidBrush(2, kGreen),
                                Select(1),
                                kBox,
                                overlapping,
                                Select(2),
                                {RECTANGLE, 50, 5, 60, 15},
                                Select(1),
                                kBox});
    // The first two red boxes join, 400 + 400 - 100 = 700. The third matches them too but stays
    // apart because the green one was drawn in between.
    ASSERT_EQ(graphics.size(), 3u);
    EXPECT_NEAR(AreaOf(graphics[0]), 700, 1e-6);

    // The default brush is white and the default pen black, so joining the boxes would lose the
    // outline inside the overlap. With a black brush that outline cannot be seen, and they may
    // join.
    EXPECT_EQ(Play({kBox, overlapping}).size(), 2u) << "the black hairlines lie on white";
    EXPECT_EQ(Play({kNullBrush, kBox, overlapping}).size(), 2u);
    EXPECT_EQ(Play({{SELECTOBJECT, 0x80000004}, kBox, overlapping}).size(), 1u);

    // Two circles of radius 10 with centres 10 apart share about 122.8, so their union is 628.3 -
    // 122.8 = 505.5.
    const auto discs = PlayOne({kNullPen, {ELLIPSE, 0, 0, 20, 20}, {ELLIPSE, 10, 0, 30, 20}});
    EXPECT_NEAR(AreaOf(discs), 505.5, 1);

    // The winding rule draws the fill and the stroke apart.
    EXPECT_TRUE(Matches(PlayOne({{SETPOLYFILLMODE, 2}, {ELLIPSE, 3, 1, 20, 40}})->Symbol(),
                        R"({"SymbolLayers": [{"$class": "CIMSolidStroke"}, {"$class": "CIMSolidFill"}]})"));
}

// Shapes of one symbol gather into one graphic, which as it grows may come to run through the same points as
// the one before it, and then merges into that.
TEST_F(EmfShapesTest, AGatheredGraphicMergesWithTheOneBeforeOnceTheyAreIdentical) {
    const Record line = Bounded(POLYLINE) + Record{2, 0, 0, 10, 10};
    const Record other = Bounded(POLYLINE) + Record{3, 20, 0, 30, 10, 40, 0};
    const struct {
        bool filled;
        Records shapes;
        const char* layers;
    } cases[] = {
        {true, {kBox, {RECTANGLE, 20, 15, 40, 35}}, "CIMSolidFill"},
        {true, {{ELLIPSE, 0, 0, 20, 20}, {ELLIPSE, 30, 0, 50, 20}, kBox}, "CIMSolidFill"},
        {false, {line, other}, "CIMSolidStroke"},
    };
    for (const auto& [filled, shapes, layers] : cases) {
        // Without a pen or without a brush each shape has one layer, so the result can be exactly
        // one layer for each colour.
        Records records = {filled ? kNullPen : kNullBrush};
        const Record brushes[] = {SolidBrush(1, kRed), SolidBrush(2, kGreen)};
        const Record pens[] = {Pen(1, 0, 1, kRed), Pen(2, 0, 1, kGreen)};
        // The shapes are drawn in red and then again in green. After its first shape the green
        // graphic still differs from the whole red one, and only with the last do the two match.
        // Green was drawn later and so comes first in the layers.
        for (int i = 0; i < 2; ++i) {
            records.push_back(filled ? brushes[i] : pens[i]);
            records.push_back(Select(i + 1));
            records.insert(records.end(), shapes.begin(), shapes.end());
        }
        const auto graphic = PlayOne(records);
        EXPECT_TRUE(
            Matches(graphic->Symbol(), std::string(R"({"SymbolLayers": [{"$class": ")") + layers +
                                           R"(", "Color": {"Green": 255}}, {"Color": {"Red": 255}}]})"))
            << layers;
    }
}

TEST_F(EmfShapesTest, ManyGraphicsOnOneGeometryKeepTheirOrder) {
    Records records = {kNullPen};
    // Slot 1 is filled anew for each colour, and the brush has to be selected again to take
    // effect.
    for (int red = 0; red < 40; ++red) records.insert(records.end(), {SolidBrush(1, red), Select(1), kBox});
    int red = 40;
    for (const auto& layer :
         Query<ICIMMultiLayerSymbol>(PlayOne(records)->Symbol())->SymbolLayers()->Items()) {
        EXPECT_TRUE(Matches(layer, R"({"Color": {"Red": )" + std::to_string(--red) + "}}"));
    }
    // Layers are listed from the top, so the last red drawn, 39, comes first. Ending at 0 proves
    // that all 40 are there.
    EXPECT_EQ(red, 0);
}

TEST_F(EmfShapesTest, RestoringBringsBackThePenAndTheBrush) {
    // The null brush and the null pen would draw nothing if the restore did not undo them. The pen
    // that returns is the default hairline, hence the width of -1.
    const auto graphic =
        PlayOne({SolidBrush(1, kRed), Select(1), {SAVEDC}, kNullBrush, kNullPen, {RESTOREDC, -1}, kBox});
    EXPECT_TRUE(Matches(graphic->Symbol(),
                        R"({"SymbolLayers": [{"Width": -1}, {"Color": {"Red": 255, "Green": 0}}]})"));
}

TEST_F(EmfShapesTest, ClipsNestMarkers) {
    const Record quarter = {INTERSECTCLIPRECT, 0, 0, 50, 25};
    // A clip that holds for the whole drawing goes onto the marker itself. The quarter from 0 to
    // 25 down the page is 25 to 50 in the marker.
    PlayOne({{SAVEDC}, quarter, kBox, {RESTOREDC, -1}});
    EXPECT_TRUE(Matches(m_marker->ClippingPath(),
                        R"({"Type": 0, "Path": {"Coordinates": [0, 25, 0, 50, 50, 50, 50, 25, 0, 25]}})"));

    const Record reset = {EXTSELECTCLIPRGN, 0, 5};
    // Here the last box is not clipped, so the clips cannot sit on the marker. The first box is
    // wrapped in a marker that covers the whole frame and leaves out the small rectangle, type 1,
    // and within it lies another that keeps only the quarter, type 0.
    const auto graphics = Play({{EXCLUDECLIPRECT, 9, 9, 0, 0}, quarter, kBox, reset, kBox});
    ASSERT_EQ(graphics.size(), 2u) << "the reset ends both clips";
    EXPECT_TRUE(Matches(TopLayer<IUnknown>(graphics[0]), R"({"Size": 50, "OffsetX": 50, "OffsetY": 25,
        "FrameOption": true, "ClippingPath": {"Type": 1},
        "MarkerGraphics": [{"Symbol": {"SymbolLayers": [{"ClippingPath": {"Type": 0}}]}}]})"));

    Play({quarter, {SETMETARGN}, reset, kBox});
    EXPECT_TRUE(m_marker->ClippingPath()) << "the meta region outlasts a reset";

    // Mode 5 replaces the clip by the path, so the bounds are those of the circle alone.
    PlayOne({{BEGINPATH}, {ELLIPSE, 0, 0, 20, 20}, {ENDPATH}, {SELECTCLIPPATH, 5}, kBox});
    EXPECT_TRUE(Covers(m_marker->ClippingPath()->Path(), {0, 30, 20, 50}));
}

TEST_F(EmfShapesTest, AnInsideFramePenIsDoubledAndClippedToItsShape) {
    // Half of a stroke lies outside its shape. Drawn 6 wide and clipped to the box, a width of 3
    // remains inside it.
    const auto graphic = PlayOne({Pen(1, 6, 3), Select(1), kBox});
    EXPECT_TRUE(Matches(TopLayer<IUnknown>(graphic), R"({"Width": 6})"));
    EXPECT_TRUE(Covers(m_marker->ClippingPath()->Path(), {10, 25, 30, 45}));

    // However thin it is drawn.
    const auto thin = PlayOne({{SETMAPMODE, 8},
                               {SETWINDOWEXTEX, 1000, 500},
                               {SETVIEWPORTEXTEX, 100, 50},
                               Pen(1, 6, 3),
                               Select(1),
                               {RECTANGLE, 100, 50, 300, 250}});
    EXPECT_TRUE(Matches(TopLayer<IUnknown>(thin), R"({"Width": 0.6})"));
    ASSERT_TRUE(m_marker->ClippingPath());
    EXPECT_TRUE(Covers(m_marker->ClippingPath()->Path(), {10, 25, 30, 45}));

    // One of no width is a hairline, which the shape does not clip.
    const auto hairline = TopLayer<ICIMStroke>(PlayOne({Pen(1, 6, 0), Select(1), kBox}));
    ASSERT_TRUE(hairline);
    EXPECT_LT(hairline->Width(), 0);
    EXPECT_FALSE(m_marker->ClippingPath());
}

// A curve that reaches far beyond the picture is outlined to a tenth of a pixel like any other, and a few
// bytes of it may ask for hundreds of lines. Past what a drawing's curves may share, they are drawn more
// coarsely.
TEST_F(EmfShapesTest, TheCurvesOfADrawingShareABudgetOfLines) {
    const auto tallCurves = [](int curves) {
        // Each curve takes three points after the shared start. Its two control points jump about
        // within 24,000 units while its ends stay at 0 or 1, which makes it very tall in a step of
        // only 7 across. The products stay below the limit of an int for the 4,000 curves used
        // here.
        Record bezier = Bounded(POLYBEZIER) + Record{3 * curves + 1, 0, 0};
        for (int i = 0, x = 0; i < curves; ++i, x += 7)
            bezier.insert(bezier.end(),
                          {x + 2, (i * 7919) % 24'000, x + 4, (i * 104'729) % 24'000, x + 7, i % 2});
        return Records{{SETPOLYFILLMODE, 2}, {BEGINPATH}, bezier, {ENDPATH}, {FILLPATH}};
    };
    const auto vertices = [&](int curves) {
        // PlayOne also checks that nothing was reported, so curves drawn more coarsely do not
        // count as a loss.
        const auto graphic = PlayOne(tallCurves(curves));
        return Query<IPointCollection>(graphic->Geometry())->PointCount();
    };
    // Each of these curves asks for about 500 lines.
    EXPECT_GT(vertices(400), 400 * 300);
    // At 500 lines each, 4,000 curves would come to about 2,000,000, so staying below half of that
    // shows that the shared limit took hold.
    EXPECT_LT(vertices(4'000), 1'000'000);
}

}  // namespace
}  // namespace test
