/*
 * Turns conversion problems into prepare results, tagged with the use that the document context
 * gives. The methods for unconverted symbols choose a result code from that use or from the
 * annotation context, and ReportSymbolResult puts the source symbol first and the failing part
 * after it. Results end in AddSymbolPrepareResult, which may drop them or add text-background
 * details before AddPrepareResult takes them.
 */
#include <cmath>

#include "model/older/display.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "symbology/SymbolConverter.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {

SymbolUse SymbolConverter::CurrentUse() const {
    const auto context = GetDocumentContext();
    return context ? context->GetDocumentValue() : SymbolUse::None;
}

bool SymbolConverter::IsAnnotationContext(Ref<IUnknown>* annotation) const {
    const auto context = LayerContext();
    const auto object = context ? context->GetAuxiliaryObject() : nullptr;
    if (annotation) *annotation = object;
    return object != nullptr;
}

void SymbolConverter::AddSymbolPrepareResult(ResultCode code, IUnknown* object1, IUnknown* object2,
                                             IUnknown* object3, IMap* map, ILayer* layer) {
    const SymbolUse use = CurrentUse();
    if (use == SymbolUse::RasterCatalogLayer) return;

    Variant item;
    if (use == SymbolUse::TextBackground) {
        // Takes the place of whatever the caller passed: ConvertMarkerBackground stores here the
        // source object whose background is being converted.
        object3 = m_state.textBackgroundObject;
        if (const auto context = LayerContext()) item = context->GetValue();
    }
    AddPrepareResult(code, map, layer, object1, object2, object3, static_cast<int32_t>(use), item);
}

// The result is about the source of the conversion, which must be a symbol, and names the part at fault.
void SymbolConverter::ReportSymbolResult(IUnknown* symbol, ResultCode code) {
    const auto owner = Query<ISymbol>(m_sourceObject);
    if (!owner) return;
    const auto part = Query<ISymbol>(symbol);
    Ref<IUnknown> annotation;
    if (code == ResultCode::AnnotationSymbolNotSupported && IsAnnotationContext(&annotation)) {
        // The annotation takes the second place, and the part moves to the third.
        AddSymbolPrepareResult(code, owner, annotation, part);
    } else {
        AddSymbolPrepareResult(code, owner, part);
    }
}

void SymbolConverter::ReportUnconvertedSymbol(IUnknown* symbol) {
    switch (CurrentUse()) {
        case SymbolUse::DrawGeometry:
        case SymbolUse::AnnotationSubstitution:
            ReportSymbolResult(symbol, ResultCode::AnnotationSymbolNotSupported);
            break;
        case SymbolUse::Background:
            // With a map context, a background that is not converted goes unreported.
            if (!GetMapContextObject()) ReportSymbolResult(symbol, ResultCode::BackgroundNotSolidFill);
            break;
        default:
            ReportSymbolResult(symbol, ResultCode::SymbolNotSupported);
    }
}

HRESULT SymbolConverter::ReportUnknownKind(IUnknown* symbol) {
    ReportSymbolResult(symbol, IsAnnotationContext() ? ResultCode::AnnotationSymbolNotSupported
                                                     : ResultCode::SymbolNotSupported);
    // The result is always E_FAIL, so a caller can report and fail in one step.
    return E_FAIL;
}

void SymbolConverter::ReportMarkerRotationOption(IMarkerSymbol* marker) {
    const auto option = Query<IMarkerRotation>(marker);
    // Only a marker that says it does not turn with the map goes on; one without the option has
    // nothing to report.
    if (!option || option->RotatesWithMap()) return;

    const auto view = Query<IDisplayView>(GetMapContextMap());
    const auto display = view ? view->ScreenDisplay() : nullptr;
    const auto transformation = display ? display->Transformation() : nullptr;
    // The difference shows only in a turned map, so a rotation within 1e-7 of zero, either way,
    // gives no result.
    if (transformation && std::abs(transformation->Rotation()) > kNegligible) {
        AddSymbolPrepareResult(ResultCode::UnrotatedMarkersNotSupported, marker);
    }
}

}  // namespace mapweave
