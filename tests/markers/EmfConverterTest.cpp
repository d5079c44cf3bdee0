/*
 * Checks the conversion as a whole: how the header sets the frame, which files fail outright, what
 * is left out with a report, and how a character marker turns into an outline. Files are built
 * from records, cut short, nested deeply or overwritten at random, then put through the fixture's
 * converter. A file that cannot be played gives E_FAIL, whereas a record that is merely left out
 * is counted and the rest is played.
 */
#include <random>

#include "EmfConversion.h"
#include "com/Persistence.h"
#include "model/runtime/JsonForm.h"

namespace test {
namespace {

using EmfConverterTest = EmfConversion;

TEST_F(EmfConverterTest, TheHeaderGivesTheFrameAndTheResolution) {
    // All three headers must give one result: 1 by 0.5 at a resolution of 100, hence a marker
    // frame of 100 by 50. A header of 88 bytes ends before the micrometres, and those of the third
    // are slightly off.
    Emf shortHeader, wrongMicrometres;
    shortHeader.header.nSize = 88;
    wrongMicrometres.header.szlMicrometers = {254600, 127000};
    for (const Emf& emf : {Emf(), shortHeader, wrongMicrometres}) {
        const Metafile metafile(emf.File());
        for (const bool useBounds : {false, true}) {
            WKSEnvelope frame;
            WKSPoint resolution;
            ASSERT_EQ(m_converter->GetFrame(metafile.Handle(), useBounds, &frame, &resolution), S_OK);
            EXPECT_EQ(frame, (WKSEnvelope{0, 0, 1, 0.5}));
            EXPECT_EQ(resolution, (WKSPoint{100, 100}));
        }
        EXPECT_EQ(m_converter->ConvertToMarker(metafile.Handle(), false, nullptr), E_POINTER);
        ASSERT_EQ(Convert(emf.File()), S_OK);
        EXPECT_TRUE(Matches(
            m_marker, R"({"Frame": {"XMin": 0, "YMin": 0, "XMax": 100, "YMax": 50}, "FrameOption": true})"));
    }
}

TEST_F(EmfConverterTest, FillingMapsTheFrameOntoTheGivenRectangle) {
    const auto marker = Create<CIMVectorMarker>();
    // Twice the page's size, so x from 10 to 30 becomes 20 to 60, and y from 5 to 25 becomes 10 to
    // 50 down the page, which is 50 to 90 going up.
    WKSEnvelope frame = {0, 0, 200, 100};
    ASSERT_EQ(m_converter->FillMarker(marker, Metafile(Emf({kBox}).File()).Handle(), &frame, nullptr, false),
              S_OK);
    EXPECT_TRUE(Covers(marker->MarkerGraphics()->Item(0)->Geometry(), {20, 50, 60, 90}));
    EXPECT_EQ(m_converter->FillMarker(marker, 0, &frame, nullptr, false), E_POINTER);
}

TEST_F(EmfConverterTest, WhatCannotBePlayedFails) {
    Emf inverted, noDevice;
    inverted.header.rclFrame.right = -1;
    noDevice.header.szlMillimeters = noDevice.header.szlMicrometers = {0, 0};
    // Creating a pen at index 8 fails just as selecting or deleting there does, so the index
    // itself is refused and not merely an empty slot.
    for (const Emf& emf :
         {inverted, noDevice, Emf({Select(8)}), Emf({Pen(8, 0, 1)}), Emf({{DELETEOBJECT, 8}})}) {
        EXPECT_EQ(Convert(emf.File()), E_FAIL);
    }

    const Bytes whole = Emf({kBox}).File();
    for (size_t size = 0; size < whole.size(); ++size) {
        EXPECT_EQ(Convert(Bytes(whole.begin(), whole.begin() + size)), E_FAIL) << size;
    }
}

TEST_F(EmfConverterTest, WhatIsLeftOutIsReportedAndPlayingGoesOn) {
    Record scribble = Bounded(POLYGON) + Record{5000};
    // Six entries come before the coordinates and 5,000 points need 10,000 more, so 10,010 is
    // enough for the count. The generator has its default seed, which makes the scribble the same
    // in each run.
    for (std::mt19937 random; scribble.size() < 10'010;) scribble.push_back(int(random() % 1000));
    // A square spiral of 16,000 sides, closed across all its turns: few crossings, but a scan across it meets
    // thousands of edges at every level.
    Record spiral = Bounded(POLYGON) + Record{16'001, 0, 0};
    for (int side = 0, x = 0, y = 0; side < 16'000; ++side) {
        // The steps are y+1, x+1, y-2, x-2, y+3 and so on, so each turn runs around the one
        // before.
        const int length = side / 2 + 1;
        (side % 2 ? x : y) += side % 4 < 2 ? length : -length;
        spiral.insert(spiral.end(), {x, y});
    }
    // Run-length coding lets four bytes of data claim 9999 by 9999 pixels.
    const Record hugeBitmap = Bounded(STRETCHDIBITS) +
                              Record{0, 0, 0, 0, 9999, 9999, 80, 44, 124, 4, 0, 0xCC0020, 9, 9} +
                              Record{40, 9999, 9999, 0x80001, 1, 4, 0, 0, 1, 0, 0, 0x100};
    // With what the converter says it left out.
    const std::pair<Records, std::string> cases[] = {
        {{scribble}, "1 path too tangled to fill"},
        {{spiral}, "1 path too tangled to fill"},
        {{hugeBitmap}, "1 record that cannot be played"},
        {{{SETROP2, 1}}, "1 mix mode of black, white or no-op"},
        {{Bounded(GRADIENTFILL), Bounded(GRADIENTFILL)}, "2 gradient"},
        {{{SELECTCLIPPATH, 2}}, "1 clip united with the one before"},
        {{Bounded(EXTTEXTOUTW) + Record{1, 0, 0, 0, 0, 1, 76, 0x10, 0, 0, 0, 0, 0, 36}},
         "1 text of glyph indexes"},
        {{Bounded(POLYGON) + Record{0x7FFFFFFF, 1, 1}}, "1 record cut short or damaged"},
        {{{ELLIPSE, 1}}, "1 record cut short or damaged"},
        {{{CREATEBRUSHINDIRECT, 1, 2, kRed, 6}, {ANGLEARC, 0, 0, 5, 0, 0}},
         "1 record that cannot be played; 1 arc of an angle"},
        {{{SAVEDC}, {SETWORLDTRANSFORM, float(kNaN), 0.f, 0.f, 1.f, 0.f, 0.f}, kBox, {RESTOREDC, -1}},
         "1 path out of range"},
    };
    for (const auto& [records, leftOut] : cases) {
        SCOPED_TRACE(leftOut);
        // The box added at the end must be the one graphic, which shows that playing went on and
        // that the rest drew nothing.
        EXPECT_EQ(Convert(Emf(records).Add(kBox).File()), S_OK);
        EXPECT_TRUE(LostSomething());
        EXPECT_EQ(LeftOut(), leftOut);
        EXPECT_EQ(m_marker->MarkerGraphics()->Count(), 1);
    }
    // None of these changes what the box looks like, so passing over them is no loss to report.
    PlayOne({{SETROP2, 13}, {SETMAPPERFLAGS, 1}, {GDICOMMENT, 0}, {200}, kBox});
}

TEST_F(EmfConverterTest, EndlessNestingStaysShallowEnoughToSave) {
    Emf emf;
    // A clip may put a marker inside a marker, so 5,000 of them without a restore would nest the
    // saved form just as deep. The converter has to stop earlier and say so.
    for (int i = 0; i < 5000; ++i) emf.Add({SAVEDC}).Add({INTERSECTCLIPRECT, 0, 0, 50, 25});
    ASSERT_EQ(Convert(emf.Add(kBox).File()), S_OK);
    EXPECT_TRUE(LostSomething());
    EXPECT_NO_THROW(ReadObject(model::WriteJson(m_marker)));
}

TEST_F(EmfConverterTest, ADrawingProgramsFileConvertsAndSurvivesDamage) {
    Bytes file;
    ASSERT_EQ(ReadFile(SourcePath(u"examples/lighthouse.emf"), file), S_OK);
    ASSERT_EQ(Convert(file), S_OK);
    EXPECT_FALSE(LostSomething());

    // A fixed seed repeats the same damage in every run. A round may fail to convert, but what
    // converts must hold no number that JSON lacks.
    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round) {
        Bytes damaged = file;
        for (int i = 0; i < 4; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        if (FAILED(Convert(damaged))) continue;
        const std::string json = model::WriteJson(m_marker);
        EXPECT_FALSE(json.find("\"NaN\"") != json.npos || json.find("Infinity\"") != json.npos) << round;
    }
}

TEST_F(EmfConverterTest, ACharacterMarkerBecomesItsGlyph) {
    const auto source =
        FromJson<ICIMCharacterMarker>(R"({"$class": "CIMCharacterMarker", "CharacterIndex": 65,
        "FontFamilyName": "Liberation Sans", "Size": 12, "Rotation": 15, "RotateClockwise": true,
        "AnchorPointUnits": 1,
        "AnchorPoint": {"$class": "Point", "X": 1, "Y": 0}, "Symbol": {"$class": "CIMPolygonSymbol"}})");
    const auto before = CloneOf(source);
    const auto target = Create<CIMVectorMarker>();
    ASSERT_EQ(m_converter->ConvertCharacterMarkerToVectorMarker(source, target), S_OK);
    EXPECT_TRUE(
        Matches(target, R"({"Size": 12, "Rotation": 15, "RotateClockwise": true, "AnchorPointUnits": 0,
        "MarkerGraphics": [{"Geometry": {"$class": "Polygon"}}]})"));
    EXPECT_TRUE(IsSameObject(target->MarkerGraphics()->Item(0)->Symbol(), source->Symbol()));
    EXPECT_NEAR(target->Frame()->Height(), 600, 1e-9);
    EXPECT_NEAR(target->AnchorPoint()->X(), 0.0857, 0.002);
    EXPECT_TRUE(AreEqualObjects(source, before));

    // A space has no outline, yet the frame keeps its height of 600. The target is used again, so
    // the anchor of the first conversion has to be cleared.
    source->SetCharacterIndex(' ');
    source->SetAnchorPoint(nullptr);
    ASSERT_EQ(m_converter->ConvertCharacterMarkerToVectorMarker(source, target), S_OK);
    EXPECT_TRUE(Matches(target, R"({"AnchorPoint": null, "Frame": {"YMin": -300, "YMax": 300}})"));
}

}  // namespace
}  // namespace test
