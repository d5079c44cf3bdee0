/*
 * Builds the CIM group layer for a group and converts its members into it. BuildLayer creates the
 * definition, and ConvertChildLayers sets up the group's layer context, converts each child and
 * lists the URIs of those that succeeded. Only an abort ends the work early; after any other
 * failure among the children the group itself is kept.
 */
#include "layers/GroupLayerConverter.h"

#include "com/Creation.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "platform/mapping/Layers.h"

namespace mapweave {
namespace {

constexpr CLSID kAcceptedClasses[] = {CLSID_GroupLayer, CLSID_DesktopGroupLayer};

void MarkAsBasemap(IUnknown* definition) {
    if (const auto layer = Query<ICIMLayerDefinition>(definition)) layer->SetRole(MapLayerRole::Basemap);
}

}  // namespace

HRESULT GroupLayerConverter::Accepts(const ConversionRequest& request) {
    return AcceptsClass(request.source, kAcceptedClasses);
}

HRESULT GroupLayerConverter::BuildLayer(IGroupLayer* group, Ref<ICIMDefinition>& definition) {
    definition = CreateNamedLayer(CLSID_CIMGroupLayer, group);
    if (!definition) return E_FAIL;
    ConvertLayerDefinitionBasics(group, definition);
    if (ConvertChildLayers(group, definition) == E_ABORT) return E_ABORT;
    // Comes after the children, since PropagateSymbolLevels hands up the map levels held in this
    // group's context.
    PropagateSymbolLevels();
    return S_OK;
}

HRESULT GroupLayerConverter::ConvertChildLayers(IGroupLayer* group, ICIMDefinition* definition) {
    const auto cimGroup = Query<ICIMGroupLayer>(definition);
    const auto composite = Query<ICompositeLayer>(group);
    const auto uris = Create<CIMStringList>();
    if (!cimGroup || !composite || !uris) return E_FAIL;
    // Must come before the children are converted: SetSymbolLayerDrawing and PropagateSymbolLevels
    // fail without this context.
    RETURN_IF_FAILED(CreateLayerContext(group));

    const auto children = composite->Layers();
    if (children.empty()) NoteEmptyLayer(group);
    const bool isBasemap = Answers<IBasemapLayer>(group);
    if (isBasemap) MarkAsBasemap(definition);

    for (const auto& child : children) {
        Ref<IUnknown> converted;
        if (ConvertGroupMember(child, converted) == E_ABORT) return E_ABORT;
        const auto member = Query<ICIMDefinition>(converted);
        // A child that yields no CIM definition is left out of the list, and the others keep their
        // order.
        if (!member) continue;
        Mirel::ImportLayerOrStandaloneTableMetadata(member, Repository());
        uris->Add(PlaceSubLayer(member));
        // In a basemap group the role goes to each converted member as well as to the group.
        if (isBasemap) MarkAsBasemap(member);
    }
    cimGroup->SetLayers(uris);
    SetSymbolLayerDrawing(definition);
    return S_OK;
}

}  // namespace mapweave
