/*
 * Splits a topology layer into feature layers for dirty areas and for point, line and polygon
 * errors, driven by the rows of one table. For each row, BuildLayerContent gathers drawing classes
 * from the older renderers, builds a feature table and a sub-layer, stores the sub-layer in the
 * repository and keeps its URI. The topology layer receives only the list of URIs. Classes fall
 * back to default symbols where the older renderers give none, and a row without classes yields no
 * sub-layer.
 */
#include "speciallayers/TopologyLayerConverter.h"

#include <algorithm>

#include "com/Creation.h"
#include "framework/Resources.h"
#include "model/cim/layers.h"
#include "model/cim/renderers.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/renderers.h"
#include "model/older/symbols.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/DataConnections.h"
#include "platform/mapping/Layers.h"
#include "speciallayers/TopologyRenderers.h"
#include "strings/speciallayers.h"

namespace mapweave {

// One sub-layer. That of the dirty areas has no renderer for errors, and is neither visible nor selectable.
struct TopologyRow {
    StringID name;
    // For the dirty areas this holds the ID of their only renderer, though they are no exceptions.
    TopologyRendererID exceptions;
    std::optional<TopologyRendererID> errors;
    Ref<IName> (ITopologyName::*className)();
    Ref<IFeatureClass> (ITopologyErrorClasses::*errorClass)();
};

namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_TopologyLayer};

using ID = TopologyRendererID;

// The order of the rows is the order of the sub-layers in the finished layer. The null errorClass
// of the first row sends FeatureClassOf to the dirty areas, and its empty errors ID sends
// ClassesOf to the dirty area renderer.
constexpr TopologyRow kRows[] = {
    {strings::DirtyAreas, ID::DirtyAreas, {}, &ITopologyName::DirtyAreas, nullptr},
    {strings::PointErrors, ID::PointExceptions, ID::PointErrors, &ITopologyName::PointErrors,
     &ITopologyErrorClasses::PointErrors},
    {strings::LineErrors, ID::LineExceptions, ID::LineErrors, &ITopologyName::LineErrors,
     &ITopologyErrorClasses::LineErrors},
    {strings::PolygonErrors, ID::PolygonExceptions, ID::PolygonErrors, &ITopologyName::PolygonErrors,
     &ITopologyErrorClasses::PolygonErrors},
};

// The names of the four classes serve only when the topology is out of reach and none of them is missing.
Ref<ITopologyName> UsableClassNames(ITopologyLayer* layer) {
    // A topology that answers as a dataset leaves data null, and with it the names, so the caller
    // connects through the feature class instead. The null test in the return must come before
    // all_of, because isNamed dereferences names.
    const auto data = Answers<IDataset>(layer->Topology()) ? nullptr : Query<IDataLayer>(layer);
    const auto names = data ? Query<ITopologyName>(data->DataSourceName()) : nullptr;
    const auto isNamed = [&](const TopologyRow& row) { return (names.Get()->*row.className)() != nullptr; };
    return names && std::ranges::all_of(kRows, isNamed) ? names : nullptr;
}

Ref<IFeatureClass> FeatureClassOf(IUnknown* topology, const TopologyRow& row) {
    if (row.errorClass) {
        const auto classes = Query<ITopologyErrorClasses>(topology);
        return classes ? (classes.Get()->*row.errorClass)() : nullptr;
    }
    const auto areas = Query<ITopologyDirtyAreas>(topology);
    return areas ? areas->DirtyAreas() : nullptr;
}

// Tries the class name first, which works without an open topology, and turns to the feature class
// when that gave no connection. The table is returned even if neither gave one.
Ref<ICIMFeatureTable> MakeFeatureTable(ITopologyLayer* layer, const TopologyRow& row, IArray* marked) {
    const auto table = Create<CIMFeatureTable, ICIMFeatureTable>();
    if (!table) return nullptr;
    const auto features = FeatureClassOf(layer->Topology(), row);
    Ref<ICIMDataConnection> connection;
    if (const auto names = UsableClassNames(layer)) {
        Mirel::GetDataConnectionFromIName((names.Get()->*row.className)(), marked, connection);
    }
    if (!connection) Mirel::GetDataConnectionFromDataset(Query<IDataset>(features), nullptr, connection);
    table->SetDataConnection(connection);

    const String displayField = features ? Mirel::GetDefaultDisplayField(u"", features) : u"";
    // Without a feature class there is no default field, and the table's display field is then
    // left untouched.
    if (!displayField.empty()) table->SetDisplayField(displayField);
    return table;
}

Ref<ICIMRenderedLayer> MakeSubLayer(const TopologyRow& row, ICIMFeatureTable* table,
                                    std::span<const TopologyClass> classes) {
    const auto subLayer = Create<CIMFeatureLayer, ICIMRenderedLayer>();
    if (!subLayer) return nullptr;
    subLayer->SetFeatureTable(table);
    subLayer->SetName(LoadText(row.name));
    subLayer->SetVisible(row.errors.has_value());
    subLayer->SetSelectable(row.errors.has_value());
    subLayer->SetDraped(true);
    // Yellow marks the selection only where several classes are drawn; a sub-layer with one class
    // keeps the selection color it was created with.
    if (classes.size() > 1) subLayer->SetSelectionColor(Mirel::CreateRGBColor(255, 255, 0, 100));
    subLayer->SetRenderer(MakeTopologyRenderer(classes));
    subLayer->SetLegendFlag(true);
    return subLayer;
}

String KindText(bool exceptions) {
    return LoadText(exceptions ? strings::TopologyException : strings::TopologyError);
}

// Uses the heading of the first legend group, and the general word for an exception or an error
// when there is no legend, no group or an empty heading.
String HeadingOf(IFeatureRenderer* renderer, bool exceptions) {
    const auto legend = Query<IRendererLegend>(renderer);
    const auto group = legend ? legend->LegendGroup(0) : nullptr;
    return group && !group->Heading().empty() ? group->Heading() : KindText(exceptions);
}

}  // namespace

HRESULT TopologyLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT TopologyLayerConverter::BuildLayerContent(ITopologyLayer* layer, ICIMTopologyLayer* cimLayer) {
    const auto marked = GetOptionObjectSet();
    cimLayer->SetDataConnection(ConnectToDatasetOrName(layer->Topology(), layer, marked));
    // Comes after the connection is set, so a layer without a legend fails with its connection
    // already in place.
    if (!Answers<IRendererLegend>(layer)) return E_UNEXPECTED;

    const auto uris = Create<CIMStringList>();
    if (!uris) return E_FAIL;
    for (const TopologyRow& row : kRows) {
        const Classes classes = ClassesOf(layer, row);
        if (classes.empty()) continue;
        const auto subLayer = MakeSubLayer(row, MakeFeatureTable(layer, row, marked), classes);
        // A sub-layer that can't be made or stored is left out without failing the others. If all
        // are left out, the topology layer gets an empty list.
        const String uri = subLayer ? StoreIn(Repository(), subLayer) : u"";
        if (!uri.empty()) uris->Add(uri);
    }
    return cimLayer->SetLayers(uris);
}

TopologyLayerConverter::Classes TopologyLayerConverter::ClassesOf(ITopologyLayer* layer,
                                                                  const TopologyRow& row) {
    Classes classes;
    if (row.errors) {
        // Exceptions go in before errors, and this order carries through to the classes of the
        // finished renderer.
        AddErrorClasses(layer, row.exceptions, true, classes);
        AddErrorClasses(layer, *row.errors, false, classes);
    } else {
        AddDirtyAreaClass(layer->Renderer(static_cast<int32_t>(row.exceptions)), classes);
    }
    return classes;
}

// The class stands alone in its sub-layer, so MakeTopologyRenderer makes a simple renderer that
// uses just the symbol; the rule type and the exception mark have no effect. The default symbol
// serves only a renderer that is not a simple one. If no converter takes the symbol of a simple
// renderer, no class is added and the dirty areas get no sub-layer.
void TopologyLayerConverter::AddDirtyAreaClass(IFeatureRenderer* renderer, Classes& classes) {
    const String heading = HeadingOf(renderer, true);
    if (const auto simple = Query<ISimpleRenderer>(renderer)) {
        if (const auto symbol = ConvertSymbol(simple->Symbol()))
            classes.push_back({u"", true, heading, *symbol});
    } else if (const auto symbol = DefaultDirtyAreaSymbol()) {
        classes.push_back({u"", true, heading, symbol});
    }
}

void TopologyLayerConverter::AddErrorClasses(ITopologyLayer* layer, TopologyRendererID id, bool exceptions,
                                             Classes& classes) {
    const auto renderer = layer->Renderer(static_cast<int32_t>(id));
    const auto unique = Query<IUniqueValueRenderer>(renderer);
    const auto values = unique ? unique->GetValues() : nullptr;
    // The list may already hold the exceptions when the errors are added, so the fallback below
    // compares sizes instead of testing for an empty list. With two exceptions present, before is
    // 2, and a size still at 2 after the loop means that the errors added nothing.
    const size_t before = classes.size();

    for (int32_t i = 0; values && i < values->Count(); ++i) {
        const String value = values->Item(i);
        const auto drawn = unique->GetClassOfValue(value);
        const auto symbol = drawn ? ConvertSymbol(drawn->Symbol()) : std::nullopt;
        // Tests whether there is a result at all, not whether the reference is null. A value whose
        // symbol failed to convert therefore keeps its class, without a symbol, while one that no
        // converter takes is dropped.
        if (symbol)
            classes.push_back({value, exceptions, KindText(exceptions) + u": " + drawn->Label(), *symbol});
    }
    if (classes.size() > before) return;
    if (const auto symbol = DefaultTopologyErrorSymbol(id)) {
        // The empty rule type makes this one class stand for all rule types of the renderer's
        // errors or exceptions.
        classes.push_back({u"", exceptions, HeadingOf(renderer, exceptions), symbol});
    }
}

std::optional<Ref<ICIMSymbolReference>> TopologyLayerConverter::ConvertSymbol(IUnknown* symbol) {
    const auto converter = symbol ? FindConverterFor(symbol) : nullptr;
    if (!converter) return std::nullopt;
    Ref<IUnknown> converted;
    // The outcome is read from converted alone: when nothing was produced, the query gives a null
    // reference inside a filled optional, which callers treat differently from nullopt.
    ConvertSymbolWith(converter, symbol, u"", converted);
    return Query<ICIMSymbolReference>(converted);
}

}  // namespace mapweave
