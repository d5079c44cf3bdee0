/*
 * Turns short lists of metafile records into markers so that tests can check the graphics that
 * come out. A test builds records with the helpers, Play wraps them in a file and converts it, and
 * the result stays in m_marker until the next conversion. The page is 100 by 50 pixels with y
 * running down, while marker geometry runs up, so kBox from 5 to 25 comes out at 25 to 45.
 */
#pragma once

#include "LeftOut.h"
#include "model/cim/symbols.h"
#include "model/library/pictures.h"
#include "platform/geometry/Objects.h"
#include "support/Emf.h"
#include "support/Test.h"

namespace test {

using Record = Emf::Record;
using Records = std::vector<Record>;

// As a metafile writes them.
inline constexpr int kRed = 0x0000FF;
inline constexpr int kGreen = 0x00FF00;
inline constexpr int kBlue = 0xFF0000;

// The high bit marks a stock object, which is selected without a record that creates it.
inline const Record kNullBrush = {SELECTOBJECT, 0x80000005};
inline const Record kNullPen = {SELECTOBJECT, 0x80000008};
inline const Record kBox = {RECTANGLE, 10, 5, 30, 25};

inline Record Select(int index) {
    return {SELECTOBJECT, index};
}

inline Record SolidBrush(int index, int color) {
    return {CREATEBRUSHINDIRECT, index, 0, color, 0};
}

inline Record Pen(int index, int style, int width, int color = kBlue) {
    return {CREATEPEN, index, style, width, 0, color};
}

inline Record operator+(Record record, const Record& rest) {
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

// The record's type and the bounds that nobody reads.
inline Record Bounded(EmfRecord type) {
    return {type, 0, 0, 0, 0};
}

inline testing::AssertionResult Covers(IGeometry* shape, const WKSEnvelope& expected,
                                       double tolerance = 1e-6) {
    const WKSEnvelope box = geometry::BoundsOf(shape);
    if (geometry::Length({box.XMin - expected.XMin, box.YMin - expected.YMin}) <= tolerance &&
        geometry::Length({box.XMax - expected.XMax, box.YMax - expected.YMax}) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "it covers " << box.XMin << ", " << box.YMin << ", " << box.XMax << ", " << box.YMax;
}

class EmfConversion : public testing::Test {
protected:
    HRESULT Convert(Bytes file) {
        // A new marker each time, while the converter is kept and reports on its last conversion
        // alone.
        m_marker = Create<CIMVectorMarker>();
        return m_converter->ConvertToMarker(Metafile(std::move(file)).Handle(), false, m_marker);
    }

    // The graphics of a picture that converts whole.
    std::vector<Ref<ICIMMarkerGraphic>> Play(const Records& records) {
        EXPECT_EQ(Convert(Emf(records).File()), S_OK);
        EXPECT_FALSE(LostSomething());
        return m_marker->MarkerGraphics()->Items();
    }

    Ref<ICIMMarkerGraphic> PlayOne(const Records& records) {
        const auto graphics = Play(records);
        EXPECT_EQ(graphics.size(), 1u);
        // at() throws on an empty list, since the check above does not end the test.
        return graphics.at(0);
    }

    // The answer is read from the HRESULT, so no result pointer is passed.
    bool LostSomething() const { return m_converter->get_HasUnsupportedContent(nullptr) == S_OK; }
    std::string LeftOut() const { return LeftOutOf(m_converter); }

    template <class I>
    static Ref<I> TopLayer(ICIMMarkerGraphic* graphic) {
        return Query<I>(Query<ICIMMultiLayerSymbol>(graphic->Symbol())->SymbolLayers()->Item(0));
    }

    // Each test gets its own fixture, so options set on the converter end with the test.
    const Ref<IEMFToMarkerConverter> m_converter = Create<IEMFToMarkerConverter>(CLSID_EMFToMarkerConverter);
    Ref<ICIMVectorMarker> m_marker;
};

}  // namespace test
