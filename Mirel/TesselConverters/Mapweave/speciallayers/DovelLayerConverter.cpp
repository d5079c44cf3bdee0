/*
 * Converts a statistical surface layer into a CIM layer made of a model, a data source and at most
 * one class breaks renderer. BuildLayerContent gathers the analysis in one XML document: the data
 * source's text goes in first, ConvertRenderer adds that of the chosen renderer, and the whole is
 * written to the data source at the end. The steps answer S_FALSE for XML that cannot be used and
 * E_FAIL for objects that cannot be made, and either one ends the conversion. A renderer of an
 * unknown kind is only reported, and the layer is kept without it.
 */
#include "speciallayers/DovelLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/colors.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/core/styles.h"
#include "model/older/geometry.h"
#include "model/older/layers.h"
#include "model/older/spatial_references.h"
#include "platform/mapping/DataConnections.h"
#include "platform/runtime/Debugging.h"
#include "platform/xml/Dom.h"
#include "speciallayers/LegendEntries.h"

namespace mapweave {
namespace {

// Names are compared without regard to case, and one that is not in the table counts as Manual.
constexpr std::pair<TextView, DovelClassificationMethod> kMethods[] = {
    {u"Manual", DovelClassificationMethod::Manual},
    {u"Equal Interval", DovelClassificationMethod::EqualInterval},
    {u"Geometric Interval", DovelClassificationMethod::GeometricInterval},
    {u"Quantile", DovelClassificationMethod::Quantile},
};

constexpr TextView kRampStyle = u"Velmora Colors";
constexpr TextView kRampSuffixes[] = {u"_Analytical_2", u"_Sequential_2", u"_Diverging_2", u"_Qualitative_2",
                                      u"_Multi-hue_2_Default_1"};

DovelClassificationMethod ClassificationMethodFromName(TextView name) {
    for (const auto& [known, method] : kMethods) {
        if (EqualsNoCase(name, known)) return method;
    }
    return DovelClassificationMethod::Manual;
}

// Tries the name with each suffix in turn, so for a ramp called Heat it asks for
// Heat_Analytical_2, then Heat_Sequential_2, and so on. The order of the suffixes thus decides
// which variant is taken when the style has several.
Ref<ICIMColorRamp> FindStyleColorRamp(const String& name, const ColorProfiles& profiles) {
    const auto finder = Create<StyleItemFinder>();
    if (!finder) return nullptr;
    for (const TextView suffix : kRampSuffixes) {
        const auto item = finder->FindItem(kRampStyle, StyleItemClass::ColorRamp, name + String(suffix));
        // An item that is missing or cannot create its object lets the search go on. The first
        // object that is created ends it, and the result is null if that object is not a ramp.
        if (const auto ramp = item ? item->CreateObject(profiles.rgb, profiles.cmyk) : nullptr) {
            return Query<ICIMColorRamp>(ramp);
        }
    }
    return nullptr;
}

// The root element; empty when the text does not parse.
xml::Node LoadXMLDocument(TextView text) {
    // The reason for a failed parse goes to the debug output alone; the caller learns of it from
    // the empty root.
    xml::Document document = QoCreateDOMDocument();
    if (!document.LoadText(text))
        OutputDebugStringW(u"\n**** loadXML() has FAILED: " + document.ParseError());
    return document.Root();
}

// S_FALSE when the text does not parse.
HRESULT AppendXML(const xml::Node& parent, TextView text) {
    // The root belongs to a document of its own, so a copy of it is put under the parent.
    const xml::Node root = LoadXMLDocument(text);
    if (!root) return S_FALSE;
    return parent.AppendCopy(root) ? S_OK : E_FAIL;
}

// An object without XML gives an empty text. That does not parse, so AppendXML answers it with
// S_FALSE.
String XMLTextOf(IUnknown* object) {
    const auto described = Query<IDovelXMLText>(object);
    return described ? described->XMLText() : String();
}

template <class Kind>
struct FoundRenderer {
    Ref<Kind> renderer;
    bool visible = false;
};

// Stops at the first renderer of the kind, even a hidden one; a visible one of the same kind
// further on is not considered. If there is none, the result has a null renderer and counts as not
// visible.
template <class Kind>
FoundRenderer<Kind> FirstRenderer(IDovelRendererCollection* collection) {
    for (int32_t i = 0; collection && i < collection->RendererCount(); ++i) {
        if (const auto found = Query<Kind>(collection->Renderer(i)))
            return {found, collection->Visibility(i)};
    }
    return {};
}

void CopyRendererSettings(IDovelClassification* source, ICIMDovelClassBreaksRenderer* renderer) {
    if (const auto text = Query<IDovelRendererText>(source)) renderer->SetText47(text->Text3());
    if (const auto settings = Query<IDovelRendererSettings>(source)) {
        renderer->SetLong45(settings->Long4());
        renderer->SetShort51(settings->Short6());
    }
    renderer->SetMethod(ClassificationMethodFromName(source->MethodName()));
}

}  // namespace

HRESULT DovelLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, {&CLSID_DovelLayer, 1});
}

HRESULT DovelLayerConverter::BuildLayerContent(IDovelLayer* layer, ICIMDovelLayer* cimLayer) {
    const auto model = Create<CIMDovelModel>();
    const auto renderers = Create<CIMDovelRendererList>();
    if (!model || !renderers) return E_FAIL;
    // A layer that offers no XML goes on without a model text, but one that does must have a model
    // element in it.
    if (Answers<IDovelXMLText>(layer)) {
        const xml::Node node = LoadXMLDocument(XMLTextOf(layer)).SelectSingleNode(u"model");
        if (!node) return S_FALSE;
        model->SetXMLText(node.Xml());
    }

    const auto data = Query<IDataLayer>(layer);
    const auto source = data ? Query<IDovelDataSource>(data->DataSourceName()) : nullptr;
    if (!source) return E_FAIL;
    const xml::Document document = QoCreateDOMDocument();
    const xml::Node description = document.AppendElement(u"dovellayerx");
    // Compared with S_OK rather than tested for failure, since S_FALSE counts as a success code
    // and would slip through.
    if (const HRESULT added = AppendXML(description, XMLTextOf(source)); added != S_OK) return added;

    const auto dataSource = ConvertDataSource(layer, source);
    if (!dataSource) return E_FAIL;
    model->SetDataSource(dataSource);
    cimLayer->SetModel(model);
    cimLayer->SetAreaOfInterest(Query<ILayer>(layer)->AreaOfInterest());

    // Has to come before the description is written out below, because it appends the renderer's
    // XML to it.
    if (const HRESULT added = ConvertRenderer(layer, description, renderers); added != S_OK) return added;
    cimLayer->SetRenderers(renderers);
    return dataSource->SetXMLText(description.Xml());
}

Ref<ICIMDovelDataSource> DovelLayerConverter::ConvertDataSource(IDovelLayer* layer,
                                                                IDovelDataSource* source) const {
    const auto dataSource = Create<CIMDovelDataSource>();
    const auto connections = Create<CIMDataConnectionList>();
    if (!dataSource || !connections) return nullptr;
    if (const auto spatial = Query<ILayerSpatialInfo>(layer)) {
        dataSource->SetSpatialReference(spatial->SpatialReference());
    }
    for (const auto& input : source->Inputs()) {
        // Declared inside the loop, so an input that gives no connection is left out and cannot
        // repeat the one before it.
        Ref<ICIMDataConnection> connection;
        Mirel::GetDataConnectionFromDatasetName(Query<IDatasetName>(input), GetOptionObjectSet(), connection);
        if (connection) connections->Add(connection);
    }
    dataSource->SetDataConnections(connections);
    return dataSource;
}

HRESULT DovelLayerConverter::ConvertRenderer(IDovelLayer* layer, const xml::Node& description,
                                             ICIMDovelRendererList* list) {
    const auto first = FirstRenderer<IDovelRendererKind1>(layer->RendererCollection());
    const auto second = FirstRenderer<IDovelRendererKind2>(layer->RendererCollection());
    // The first kind is chosen only when it is visible and the second is not. When both are
    // visible, or both hidden, the second is taken. A layer whose only renderer is a hidden one of
    // the first kind thus has no source and is reported as not supported.
    const auto source = first.visible && !second.visible ? Query<IDovelClassification>(first.renderer)
                                                         : Query<IDovelClassification>(second.renderer);
    if (!source) {
        // Answering S_OK keeps the layer: its data and model are still of use with an empty list
        // of renderers.
        AddPrepareResult(ResultCode::SymbologyNotSupported, nullptr, layer);
        return S_OK;
    }

    BString text;
    // A renderer whose text cannot be had is still converted, but a text that is had and does not
    // parse ends the conversion.
    if (const auto described = Query<IDovelXMLText>(source);
        described && SUCCEEDED(described->get_XMLText(text.Put()))) {
        if (const HRESULT added = AppendXML(description, text); added != S_OK) return added;
    }

    const auto renderer = Create<CIMDovelClassBreaksRenderer>();
    if (!renderer) return E_FAIL;
    CopyRendererSettings(source, renderer);
    RETURN_IF_FAILED(ConvertBreaks(source, renderer));
    // The breaks hold upper bounds, so the lowest value is set apart, and it takes at least two
    // breaks to enclose a class. A renderer of the first kind prevents this even when it is
    // hidden.
    if (!first.renderer && source->BreakCount() > 1) renderer->SetMinimum(source->Break(0));

    // The symbol comes from the renderer of the second kind whenever there is one, even if the
    // classes were taken from the first.
    const auto symbol = second.renderer ? ConvertSymbol(Query<ISymbol>(second.renderer->Symbol())) : nullptr;
    if (symbol) renderer->SetSymbol(symbol);
    if (const auto ramp = FindStyleColorRamp(source->RampName(), GetColorProfiles()))
        renderer->SetColorRamp(ramp);
    return list->Add(renderer);
}

// Each class but the first gives a break: where it begins, the one below ends.
HRESULT DovelLayerConverter::ConvertBreaks(IDovelClassification* classification,
                                           ICIMDovelClassBreaksRenderer* renderer) {
    const auto legend = FirstLegendGroup(classification);
    // This is the renderer's own list, filled in place. A failure in the loop leaves it part full,
    // but the caller then drops the renderer.
    const auto breaks = renderer->Breaks();
    if (!legend || !breaks) return E_FAIL;
    const auto order = Query<IDovelClassOrder>(classification);
    const bool reversed = order && !order->InOrder();

    // A break keeps no label, so one whose symbol does not convert is named by its place.
    std::vector<ClassWithoutSymbol> bare;
    const int32_t count = classification->BreakCount();
    for (int32_t i = 1; i < count; ++i) {
        const auto classBreak = Create<CIMClassBreak>();
        if (!classBreak) return E_FAIL;
        // Break 0 is passed over, as it bounds no class from above: breaks of 0, 10, 20 and 30
        // give upper bounds of 10, 20 and 30.
        classBreak->SetUpperBound(classification->Break(i));
        const LegendEntry entry(legend->Class(reversed ? count - i : i - 1));
        if (const auto symbol = ConvertClassSymbol(entry.symbol, i - 1, u"", bare))
            classBreak->SetSymbol(symbol);
        // A break is added with or without a symbol, since the bounds of its neighbours depend on
        // it.
        breaks->Add(classBreak);
    }
    // The classes left without a symbol are collected in the loop and reported together.
    ReportClassesWithoutSymbol(OwnLayer(), classification, bare);
    return S_OK;
}

}  // namespace mapweave
