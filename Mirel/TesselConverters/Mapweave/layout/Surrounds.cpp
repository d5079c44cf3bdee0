/*
 * Converts map surround frames of a page layout into CIM elements. The surround inside a frame is
 * matched by the interfaces it answers to and turned into a new CIM object, which then takes over
 * the element's frame. Marker surrounds are filled in only after that, because their step reads
 * the frame and replaces it. The caller's state collects each finished surround with its map, and
 * also the scale texts that yield no element here.
 */
#include "model/cim/surrounds.h"

#include "layout/LayoutConverter.h"
#include "model/cim/graphics.h"
#include "model/cim/symbols.h"
#include "model/older/legends.h"
#include "model/older/surrounds.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"

namespace mapweave {
namespace {

// The frame shrinks or grows about its middle to what the symbol covers.
void FitFrameToSymbol(ICIMFrameElement* element, ICIMSymbolReference* symbol, ILinearUnit* pageUnit) {
    const auto graphic = Create<CIMPointGraphic>();
    const auto bounds = Query<ICIMGraphicBounds>(graphic);
    if (!bounds) return;
    // The old centre has to be read before SetFrame replaces the frame, and symbol and location
    // have to be set before GetBounds measures them. A frame that has no area puts the symbol at
    // the origin.
    const auto area = Query<IArea>(element->Frame());
    graphic->SetSymbol(symbol);
    graphic->SetLocation(area ? area->Centroid() : geometry::MakePoint({0, 0}));
    element->SetFrame(geometry::MakeRectangle(bounds->GetBounds(pageUnit)));
}

}  // namespace

Ref<ICIMElement> LayoutConverter::ConvertMapSurroundFrame(IElement* element, LayoutElementState& state) {
    const auto frame = Query<IMapSurroundFrame>(element);
    const auto surround = frame ? frame->Surround() : nullptr;
    if (!surround) return nullptr;

    const auto converted = CreateSurround(frame);
    const auto convertedElement = Query<ICIMElement>(converted);
    if (!convertedElement) {
        // A scale text is queued with its group, yet the caller gets null, just as for a surround
        // that could not be converted.
        if (Answers<IScaleText>(surround)) state.scaleTexts.push_back({frame, state.group});
        return nullptr;
    }
    m_maker.ApplyElementFrame(state.page, element, convertedElement, state.names);
    if (const auto marker = Query<ICIMMarkerSurround>(converted)) {
        ConvertMarkerSurround(state.layout, Query<IMarkerSurround>(surround), marker);
    }
    state.surrounds.push_back({converted, MapOfSurroundFrame(frame)});
    return convertedElement;
}

// A marker surround comes back empty, since its conversion starts from the frame and replaces it.
Ref<ICIMMapSurround> LayoutConverter::CreateSurround(IMapSurroundFrame* frame) {
    const auto surround = frame->Surround();
    if (Answers<IMarkerSurround>(surround)) return Create<CIMMarkerSurround, ICIMMapSurround>();
    if (const auto bar = Query<IScaleBar>(surround)) return ConvertScaleBar(bar);
    if (const auto legend = Query<ILegend>(surround)) return ConvertLegend(legend);
    return ConvertOtherSurround(frame);
}

void LayoutConverter::ConvertMarkerSurround(IPageLayout* layout, IMarkerSurround* surround,
                                            ICIMMarkerSurround* converted) {
    if (const auto orientation = Query<IMarkerSurroundOrientation>(surround)) {
        converted->SetReferenceObject(orientation->ReferenceObject());
        // The sense of rotation is reversed, so 30 becomes -30.
        converted->SetAngle(0 - orientation->Angle());
        converted->SetLong9(orientation->Long23() != 0 ? 1 : 0);
    }

    // The element is rotated in place of its symbol.
    const auto marker = surround->MarkerSymbol();
    const double angle = marker ? marker->Angle() : 0;
    // The source symbol is changed for the conversion and then put back, so nothing may return in
    // between. With an angle of 30, the symbol is converted at 0 and the element gets -30; without
    // the reset the rotation would count twice.
    if (angle != 0) marker->SetAngle(0);
    converted->SetSymbol(ConvertSymbol(marker));
    if (angle != 0) marker->SetAngle(angle);

    if (const auto element = Query<ICIMElement>(converted)) {
        element->SetRotation(0 - angle);
        element->SetAnchor(CIMAnchor::Center);
    }
    if (const auto framed = Query<ICIMFrameElement>(converted)) {
        FitFrameToSymbol(framed, converted->Symbol(), GetPageUnit(layout));
    }
}

}  // namespace mapweave
