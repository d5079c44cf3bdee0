/*
 * Fills the parts of a layer definition that only annotation layers have.
 * ConvertAnnotationLayerProperties queries the layer for one interface after another, and a part
 * whose interface is not answered is left as it was in the definition. Symbols are converted
 * inside a ScopedSymbolUse that says what they are for, while the shared m_layerContext carries
 * the source object or the symbol ID. Whatever is put into that context must be taken out again
 * before the method ends, since other conversions use the same one.
 */
#include "com/Creation.h"
#include "com/Format.h"
#include "framework/Copies.h"
#include "layers/FeatureLayerConverter.h"
#include "layers/SymbolIdentifiers.h"
#include "model/cim/colors.h"
#include "model/cim/layers.h"
#include "model/older/colors.h"
#include "model/older/symbols.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

// A layer without children gets no sublayer list at all. Children that are not annotation classes
// are skipped, so a layer with only such children gets an empty list.
void ConvertAnnotationClasses(ICompositeLayer* layer, ICIMAnnotationLayer* definition) {
    const auto list = layer && layer->LayerCount() > 0 ? Create<CIMAnnotationSublayerList>() : nullptr;
    if (!list) return;
    for (const auto& child : layer->Layers()) {
        const auto annotationClass = Query<IAnnotationClassLayer>(child);
        const auto sublayer = annotationClass ? Create<CIMAnnotationSublayer>() : nullptr;
        if (!sublayer) continue;
        // The ID comes from the annotation class and is stored as text, so 4 becomes "4"; the
        // name, scales and visibility come from the child layer itself.
        sublayer->SetSublayerID(Format(u"%d", annotationClass->AnnotationClassID()));
        sublayer->SetName(child->Name());
        sublayer->SetMinimumScale(child->MinimumScale());
        sublayer->SetMaximumScale(child->MaximumScale());
        sublayer->SetVisible(child->Visible());
        sublayer->SetServiceLayerID(ExtensionHelper::GetServiceLayerID(child));
        list->Add(sublayer);
    }
    definition->SetSublayers(list);
}

}  // namespace

void FeatureLayerConverter::ConvertAnnotationLayerProperties(IFeatureLayer* layer,
                                                             ICIMAnnotationLayer* definition) {
    if (const auto display = Query<ILayerDisplayValue>(layer))
        definition->SetDisplayValue(display->DisplayValue());
    ConvertDrawGeometry(Query<IAnnotationDrawGeometry>(layer), definition);
    if (const auto unplaced = Query<IUnplacedAnnotation>(layer)) {
        definition->SetDrawUnplaced(unplaced->DrawUnplaced());
        definition->SetUnplacedColor(ConvertColor(unplaced->UnplacedColor()));
    }
    ConvertSubstitution(Query<IAnnotationSubstitution>(layer), definition);
    ConvertAnnotationClasses(Query<ICompositeLayer>(layer), definition);
}

void FeatureLayerConverter::ConvertDrawGeometry(IAnnotationDrawGeometry* source,
                                                ICIMAnnotationLayer* definition) {
    // Without a layer context even the plain draw setting is left out, as the symbols below need
    // the context.
    if (!source || !m_layerContext) return;
    const ScopedSymbolUse use(*this, SymbolUse::DrawGeometry);
    // Must be in place before the first symbol is converted and stay until the second is done.
    m_layerContext->PutAuxiliaryObject(source);
    definition->SetDrawGeometry(source->DrawGeometry());
    if (const auto first = ConvertSymbol(source->FirstGeometrySymbol(), false)) {
        definition->SetFirstGeometrySymbol(first);
    }
    if (const auto second = ConvertSymbol(source->SecondGeometrySymbol(), false)) {
        definition->SetSecondGeometrySymbol(second);
    }
    // Removed so that later conversions in this context do not find this source.
    m_layerContext->PutAuxiliaryObject(nullptr);
}

void FeatureLayerConverter::ConvertSubstitution(IAnnotationSubstitution* source,
                                                ICIMAnnotationLayer* definition) {
    if (!source) return;
    definition->SetSubstitutionKind(KnownOr(source->SubstitutionKind(), 3, 0));
    definition->SetFirstSubstituteColor(ConvertColor(source->FirstSubstituteColor()));
    definition->SetSecondSubstituteColor(ConvertColor(source->SecondSubstituteColor()));
    const auto symbols = source->SubstituteSymbols();
    // The kind and both colors are set by now, so they are kept even when there are no symbols or
    // no context.
    if (!symbols || !m_layerContext) return;

    const ScopedSymbolUse use(*this, SymbolUse::AnnotationSubstitution);
    const auto convert = [&](ISymbolIdentifier* entry) -> std::optional<Ref<ICIMSymbol>> {
        // What is reported about the symbol names its ID.
        const Variant earlier = m_layerContext->GetValue();
        m_layerContext->PutValue(Variant(entry->ID()));
        const auto reference = ConvertSymbol(entry->Symbol(), false);
        // Put back before the result is tested, so the earlier value returns whether or not the
        // symbol converted.
        m_layerContext->PutValue(earlier);
        if (!reference) return {};
        // ConvertSymbol gives a reference, but the collection takes the symbol inside it.
        return reference->Symbol();
    };
    definition->SetSubstituteSymbols(ConvertSymbolCollection(symbols, convert));
}

}  // namespace mapweave
