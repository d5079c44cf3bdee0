/*
 * Converts the renderers of a network layer and the symbols they use. ConvertRenderers looks up
 * the old renderers by ID and feeds the single edge renderer into four CIM renderers: the plain
 * one and those for one-way, restricted and traversable edges. Old symbols pass through
 * ConvertNetworkSymbol, which makes simple fills translucent and keeps its converter in
 * m_symbolConverter for the next symbol. The plain lines are built from the EdgeAttribute
 * constants and appear only when m_showCIMOnlyRenderers is set.
 */
#include "com/Creation.h"
#include "framework/Resources.h"
#include "model/cim/renderers.h"
#include "model/older/colors.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Symbols.h"
#include "speciallayers/NetworkDatasetLayerConverter.h"
#include "strings/speciallayers.h"
#include "symbology/SymbolHelpers.h"

namespace mapweave {

// An attribute renderer, and the plain line that only the newer model can draw for it.
struct EdgeAttribute {
    // Index for KindVisibility and KindSymbol of the old renderer: 0, 1 and 2 here. The missing
    // element has -1, as it is never looked up there.
    int32_t kind;
    StringID name;
    StringID description;
    double width;
    double red, green, blue;
};

namespace {

constexpr EdgeAttribute kOneWay = {0, strings::OneWayName, strings::OneWayDescription, 2.5, 255, 170, 0};
constexpr EdgeAttribute kTraversable = {
    1, strings::TraversableName, strings::TraversableDescription, 2.5, 56, 168, 0};
constexpr EdgeAttribute kRestricted = {
    2, strings::RestrictedName, strings::RestrictedDescription, 2.5, 200, 0, 0};
constexpr EdgeAttribute kMissingElement = {
    -1, strings::MissingElementName, strings::MissingElementDescription, 3.0, 128, 128, 255};

// 60 / 255 is about 24 percent, so a fill keeps roughly a quarter of its strength.
constexpr uint8_t kFillOpacity = 60;  // of 255

template <class Class>
Ref<typename Class::Interface> CreateRenderer(TextView name, bool visible) {
    const auto renderer = Create<Class>();
    if (!renderer) return nullptr;
    renderer->SetVisible(visible);
    renderer->SetName(name);
    return renderer;
}

// described is false where the same attribute already has a class that carries the description.
Ref<ICIMNetworkSymbolRenderer> MakeClass(const EdgeAttribute& attribute, ICIMSymbolReference* symbol,
                                         bool described) {
    const auto made = CreateRenderer<CIMNetworkSymbolRenderer>(LoadText(attribute.name), true);
    if (!made) return nullptr;
    if (described) made->SetDescription(LoadText(attribute.description));
    made->SetSymbol(symbol);
    return made;
}

Ref<ICIMSymbolReference> PlainLineOf(const EdgeAttribute& attribute) {
    const auto color = Mirel::CreateRGBColor(attribute.red, attribute.green, attribute.blue, 100);
    return Mirel::WrapSymbol(Mirel::CreateSimpleLineSymbol(color, attribute.width));
}

}  // namespace

Ref<ISymbol> TranslucentCopyOf(ISymbol* symbol) {
    // Works on a clone, so the symbol that the source layer still uses is not changed.
    const auto fill = CloneOf(Query<ISimpleFillSymbol>(symbol));
    if (!fill) return nullptr;
    fill->SetStyle(SimpleFillStyle::Solid);
    if (const auto color = fill->Color()) {
        color->SetTransparency(kFillOpacity);
        // Setting the color again makes the new value stick even if Color() hands out a copy.
        fill->SetColor(color);
    }
    return Query<ISymbol>(fill);
}

void NetworkDatasetLayerConverter::ConvertRenderers(INetworkLayer* layer, ICIMNetworkDatasetLayer* cimLayer) {
    using enum NetworkRendererID;
    const auto edges = FindNetworkRenderer(layer, Edges);
    cimLayer->SetEdgeRenderer(ConvertElementRenderer(edges));
    cimLayer->SetOneWayRenderer(ConvertEdgeAttributeRenderer(edges, kOneWay));
    cimLayer->SetRestrictedRenderer(ConvertEdgeAttributeRenderer(edges, kRestricted));
    cimLayer->SetTraversableRenderer(ConvertEdgeAttributeRenderer(edges, kTraversable));
    cimLayer->SetTurnRenderer(ConvertElementRenderer(FindNetworkRenderer(layer, Turns)));
    cimLayer->SetEdgeBreaksRenderer(
        ConvertClassBreaksNetworkRenderer(FindNetworkRenderer(layer, EdgeBreaks)));
    cimLayer->SetJunctionRenderer1(ConvertElementRenderer(FindNetworkRenderer(layer, Junctions1)));
    cimLayer->SetJunctionRenderer2(ConvertElementRenderer(FindNetworkRenderer(layer, Junctions2)));

    const auto fifth = FindNetworkRenderer(layer, Renderer5);
    cimLayer->SetRenderer5(ConvertElementRenderer(fifth));
    // The missing element takes its visibility from Renderer5; when the layer lacks that renderer,
    // it counts as hidden.
    cimLayer->SetMissingElementRenderer(ConvertMissingElementRenderer(fifth && fifth->Visible()));
}

Ref<ICIMNetworkSymbolRenderer> NetworkDatasetLayerConverter::ConvertElementRenderer(
    INetworkRenderer* renderer) {
    const auto source = Query<INetworkElementRenderer>(renderer);
    const auto result =
        source ? CreateRenderer<CIMNetworkSymbolRenderer>(renderer->Name(), renderer->Visible()) : nullptr;
    if (!result) return nullptr;
    result->SetDescription(source->Description());
    // A symbol that does not convert leaves an empty reference, as the symbol converter hands one out.
    const auto symbol = source->Symbol();
    const auto reference = ConvertNetworkSymbol(symbol);
    result->SetSymbol(reference || !symbol ? reference : CreateSymbolReference());
    return result;
}

Ref<ICIMNetworkAttributeRenderer> NetworkDatasetLayerConverter::ConvertEdgeAttributeRenderer(
    INetworkRenderer* renderer, const EdgeAttribute& attribute) {
    const auto source = Query<INetworkEdgeAttributeRendering>(renderer);
    if (!source) return nullptr;
    // Three switches must agree. A visible renderer with DisplaySwitch 1 but no visibility for
    // kind 2 gives a hidden restricted renderer, not a null one.
    const bool visible =
        renderer->Visible() && source->DisplaySwitch() != 0 && source->KindVisibility(attribute.kind);
    const auto result = CreateRenderer<CIMNetworkAttributeRenderer>(LoadText(attribute.name), visible);
    if (!result) return nullptr;

    const auto symbol = ConvertNetworkSymbol(source->KindSymbol(attribute.kind));
    result->SetConvertedClass(MakeClass(attribute, symbol, true));
    // The plain line joins the converted class and does not replace it; without a converted symbol
    // it is left out as well.
    if (m_showCIMOnlyRenderers && symbol)
        result->SetPlainLineClass(MakeClass(attribute, PlainLineOf(attribute), false));
    return result;
}

Ref<ICIMNetworkAttributeRenderer> NetworkDatasetLayerConverter::ConvertMissingElementRenderer(
    bool visible) const {
    // A renderer is made in either case; when not shown it is hidden and has no class.
    const bool shown = m_showCIMOnlyRenderers && visible;
    const auto result = CreateRenderer<CIMNetworkAttributeRenderer>(LoadText(kMissingElement.name), shown);
    if (result && shown)
        result->SetPlainLineClass(MakeClass(kMissingElement, PlainLineOf(kMissingElement), true));
    return result;
}

Ref<ICIMNetworkClassBreaksRenderer> NetworkDatasetLayerConverter::ConvertClassBreaksNetworkRenderer(
    INetworkRenderer* renderer) {
    const auto source = Query<IClassBreaksRenderer>(renderer);
    const auto result =
        source ? CreateRenderer<CIMNetworkClassBreaksRenderer>(renderer->Name(), renderer->Visible())
               : nullptr;
    const auto breaks = result ? Create<CIMClassBreakList>() : nullptr;
    // Covers two cases: no result at all gives null, and a list that cannot be created gives a
    // renderer with name and visibility but no breaks.
    if (!breaks) return result;

    result->SetHasLowerClass(false);
    for (int32_t i = 0; i < source->BreakCount(); ++i) {
        const auto symbol = ConvertNetworkSymbol(source->GetBreakSymbol(i));
        // A negative first break is the class below the range and not an upper bound. Breaks of
        // -1, 10 and 20 give a lower class and two class breaks; 0, 10 and 20 give three class
        // breaks and no lower class. A negative value at a later index stays an ordinary break.
        if (i == 0 && source->Break(i) < 0) {
            result->SetHasLowerClass(true);
            result->SetLowerLabel(source->GetBreakLabel(i));
            result->SetLowerDescription(source->GetBreakDescription(i));
            result->SetLowerSymbol(symbol);
        } else if (const auto classBreak = Create<CIMClassBreak>()) {
            classBreak->SetUpperBound(source->Break(i));
            classBreak->SetLabel(source->GetBreakLabel(i));
            classBreak->SetDescription(source->GetBreakDescription(i));
            classBreak->SetSymbol(symbol);
            breaks->Add(classBreak);
        }
    }
    result->SetBreaks(breaks);
    CopyBreaksSettings(Query<INetworkClassBreaksSettings>(renderer), result);
    return result;
}

void NetworkDatasetLayerConverter::CopyBreaksSettings(INetworkClassBreaksSettings* settings,
                                                      ICIMNetworkClassBreaksRenderer* renderer) {
    const auto target = Query<ICIMNetworkClassBreaksSettings>(renderer);
    if (!settings || !target) return;
    renderer->SetSetting1(settings->Setting1());
    target->SetSetting2(settings->Setting2());
    target->SetSetting3(settings->Setting3());
    target->SetSetting4(settings->Setting4());
    target->SetSetting5(settings->Setting5());
    target->SetSetting7(settings->Setting7());
    target->SetSetting6(settings->Setting6());
    target->SetSetting8(settings->Setting8());
    target->SetSetting9(ConvertColor(settings->Setting9()));
}

// Gives null for a missing symbol, for one that no converter takes and for a failed conversion;
// callers must allow for that.
Ref<ICIMSymbolReference> NetworkDatasetLayerConverter::ConvertNetworkSymbol(ISymbol* source) {
    if (!source) return nullptr;
    const auto translucent = TranslucentCopyOf(source);
    // A raw pointer to what translucent or the caller owns, so translucent must stay in scope
    // until the conversion is over.
    ISymbol* const symbol = translucent ? translucent.Get() : source;

    // The last converter is reused while it can take the symbol. CanConvert is asked again for
    // each symbol, because a line and a fill may need different converters.
    if (!m_symbolConverter ||
        !m_symbolConverter->CanConvert(m_manager, symbol, m_target, m_conversionName, m_conversionCode)) {
        m_symbolConverter = FindConverterFor(symbol);
    }
    if (!m_symbolConverter) return nullptr;
    m_layerContext->PutAuxiliarySwitch(true);

    Ref<IUnknown> converted;
    const HRESULT answer = ConvertSymbolWith(m_symbolConverter, symbol, m_conversionName, converted);
    return SUCCEEDED(answer) ? Query<ICIMSymbolReference>(converted) : nullptr;
}

}  // namespace mapweave
