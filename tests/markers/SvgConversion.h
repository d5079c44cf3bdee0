#pragma once

#include "LeftOut.h"
#include "model/cim/symbols.h"
#include "model/library/svg.h"
#include "support/Test.h"

namespace test {

// A document around the content; 100 by 100 unless the attributes say otherwise.
std::string Svg(const std::string& content, const std::string& attributes = "width='100' height='100'");

struct SvgConversion {
    explicit SvgConversion(const std::string& document);

    // The graphics in drawing order, in short: "(10 90 20 100) fill #ff0000; clip (0 0 5 5) {...}". The
    // numbers in parentheses are an envelope in the marker, whose y axis points up.
    std::string Outline() const;

    Ref<ICIMMarkerGraphic> Graphic(int32_t index) const { return marker->MarkerGraphics()->Item(index); }

    const Ref<ICIMVectorMarker> marker = Create<CIMVectorMarker>();
    HRESULT result;
    bool unsupported;
    std::string leftOut;
};

struct SvgCase {
    std::string content;
    std::string outline;
    bool unsupported = false;
};

void ExpectConversions(std::initializer_list<SvgCase> cases);

}  // namespace test
