/*
 * Converts one older graphics layer into a CIM graphics layer that refers by URI to a separately
 * stored graphics store. ConvertAccepted has the layer built, finished and moved to the front of
 * the map's list; building it fills the store through ConvertElements, which calls itself for
 * groups. The page context and the map's reference are set up before the first element, since the
 * element methods read them. Names, element count and estimated size carry over from layer to
 * layer, while the two flags for dropped elements and spent work concern the current layer.
 */
#include "layout/GraphicsLayerConverter.h"

#include "framework/Manager.h"
#include "model/cim/definitions.h"
#include "model/cim/graphics.h"
#include "model/cim/layers.h"
#include "model/cim/maps.h"
#include "model/older/layers.h"
#include "model/older/maps.h"
#include "platform/mapping/MapGraphics.h"

namespace mapweave {

HRESULT GraphicsLayerConverter::Accepts(const ConversionRequest& request) {
    return Answers<IGraphicsLayer>(request.source) ? S_OK : S_FALSE;
}

HRESULT GraphicsLayerConverter::ConvertAccepted(IUnknown* source, Ref<IUnknown>& result) {
    if (!m_maker.HasGraphicConverter()) m_maker.JoinGraphicConverter();
    const auto layer = Query<ILayer>(source);
    const auto container = Query<IGraphicsContainer>(layer);
    if (!container) return E_INVALIDARG;
    // An empty layer ends here, before anything is created or stored, and yields no result.
    if (container->ElementCount() == 0) return S_FALSE;

    m_droppedElements = false;
    const auto converted = BuildGraphicsLayer(layer);
    // Spent work also makes BuildGraphicsLayer return null, so it is tested first; otherwise it
    // would be taken for an ordinary failure.
    if (m_workSpent) return E_ABORT;
    // Reported even when the layer itself then fails, for instance by passing a limit.
    if (m_droppedElements) AddPrepareResult(ResultCode::GraphicsElementsDropped, nullptr, layer);
    if (!converted) return E_FAIL;
    if (FinishLayer(source, converted, result) == E_ABORT) return E_ABORT;
    // Has to follow FinishLayer, because it looks for the layer's URI at the end of the map's
    // list.
    MoveToFront(converted);
    return S_OK;
}

Ref<ICIMGraphicsLayer> GraphicsLayerConverter::BuildGraphicsLayer(ILayer* layer) {
    const auto converted = Create<CIMGraphicsLayer>();
    if (!converted) return nullptr;
    converted->SetName(Answers<IBasicGraphicsLayer>(layer) ? LayerUtil::GetDefaultGraphicsLayerName()
                                                           : layer->Name());
    converted->SetMaximumScale(layer->MaximumScale());
    converted->SetMinimumScale(layer->MinimumScale());
    converted->SetVisible(layer->Visible());
    if (const auto scale = Query<IReferenceScale>(layer))
        converted->SetReferenceScale(scale->ReferenceScale());
    if (const auto value = Query<ILayerDisplayValue>(layer))
        converted->SetDisplayValue(value->DisplayValue());

    // The scale is read back from the new layer, so it must have been set above; a layer without
    // IReferenceScale passes on whatever the new object starts with.
    const auto store = BuildGraphicsStore(Query<IGraphicsContainer>(layer), converted->ReferenceScale());
    const auto target = Query<ITargetStore>(m_target);
    BString uri;
    // The store is handed to the target only after all its elements are converted and within the
    // limits, so a refused layer stores no graphics.
    if (!store || !target || FAILED(target->StoreObject(Query<IStorableObject>(store), {}, uri.Put()))) {
        return nullptr;
    }
    converted->SetGraphicsURI(uri);
    return converted;
}

Ref<ICIMGraphicsStore> GraphicsLayerConverter::BuildGraphicsStore(IGraphicsContainer* container,
                                                                  double referenceScale) {
    const auto store = Create<CIMGraphicsStore>();
    const auto elements = ElementArrayOf(store);
    if (!elements) return nullptr;
    store->SetSpatialReference(m_layerReference);

    const auto map = GetSourceMapFromContext();
    const auto view = Query<IDisplayView>(map);
    // The guard lives until the function returns, so it also covers the conversion of the elements
    // at the end.
    const ScopedActivation active(view);
    m_mapReference = map ? map->SpatialReference() : nullptr;
    // A scale of 0 means none is set: the layer's own scale comes first, then the map's reference
    // scale, then its current scale. With 0, 0 and 24000 the transformation is made for 24000.
    if (map && referenceScale == 0) referenceScale = map->ReferenceScale();
    if (map && referenceScale == 0) referenceScale = map->Scale();
    const auto pointsToWorld = TransformUtil::GetPoint2WorldTransformation(m_layerReference, referenceScale);
    m_page = {container, ElementUtil::CreateWorldToPageUnit(pointsToWorld),
              view ? view->ScreenDisplay() : nullptr};

    return ConvertAndCheckLimits(container, elements) ? store : nullptr;
}

// Graphics are drawn above all layers. The layer is not in the list when it was not stored.
void GraphicsLayerConverter::MoveToFront(ICIMDefinition* definition) const {
    Ref<ICIMMap> map;
    GetCIMMapFromContext(map);
    const auto uris = map ? map->Layers() : nullptr;
    const String uri = definition->URI();
    // Only the last entry is moved, and only if it is this layer. A list of A, B, G becomes G, A,
    // B, and a graphics layer converted later goes in front of G.
    if (!uris || uri.empty() || uris->Item(uris->Count() - 1) != uri) return;
    uris->Remove(uris->Count() - 1);
    uris->Insert(0, uri);
}

bool GraphicsLayerConverter::ConvertAndCheckLimits(IGraphicsContainer* container,
                                                   IArrayOfCIMElement* elements) {
    m_workSpent = false;
    ConvertElements(ReversedElementsOf(container), elements);
    if (m_workSpent) return false;

    // The totals start from those of the earlier layers but are kept in locals, so a layer that is
    // refused uses up nothing of the allowance. If earlier layers hold 40 elements and this one
    // adds 10, it is 50 that is tested.
    int32_t count = m_elementCount;
    double size = m_estimatedSize;
    ElementUtil::ForEachElement(elements, [&](ICIMElement* element) {
        ++count;
        size += static_cast<double>(ElementUtil::EstimateSize(element));
    });

    // A total equal to a limit still passes. When both limits are passed, the count is the one
    // reported.
    const bool tooMany = count > MapAndSceneUtil::c_mapGraphicsElementCountLimit;
    if (tooMany || size > MapAndSceneUtil::c_mapGraphicsElementStorageSizeLimit) {
        // The layer left out is named, and not its map.
        AddPrepareResult(tooMany ? ResultCode::GraphicsCountExceeded : ResultCode::GraphicsSizeExceeded,
                         nullptr, container);
        return false;
    }
    m_elementCount = count;
    m_estimatedSize = size;
    return true;
}

void GraphicsLayerConverter::ConvertElements(std::span<const Ref<IElement>> elements,
                                             IArrayOfCIMElement* target) {
    for (const auto& element : elements) {
        // An element that cannot be persisted is passed over without a trace: it costs no work and
        // does not count as dropped.
        if (!Answers<IPersistStream>(element)) continue;
        // A shared group is converted again wherever it is held, and pays for each repeat as a shared layer
        // does; elements count as the layout's wherever they are met.
        m_workSpent = m_workSpent || !SpendConversionWork(m_manager, element, CLSID_LayoutConverter);
        if (m_workSpent) return;
        Ref<ICIMElement> converted;
        // Anything that is neither a plain graphic nor a group leaves the result null, and so
        // counts as dropped.
        if (IsPlainGraphicElement(element)) {
            converted = ConvertGraphicElement(element);
        } else if (ClassIDOf(element) == CLSID_GroupElement) {
            converted = ConvertGroupElement(element);
        }
        // Once the work is spent, an element that could not be converted was not dropped for what it is.
        m_workSpent = m_workSpent || ConversionWorkSpent(m_manager);
        if (m_workSpent) return;
        if (!converted) {
            // Only a flag, so a layer gets one result however many elements it loses, those inside
            // groups included.
            m_droppedElements = true;
            continue;
        }
        target->Add(converted);
        // The members of a group were projected by the inner call already; for the group itself
        // only its own geometry and frame are left to do.
        ProjectElementGeometries(converted);
    }
}

Ref<ICIMElement> GraphicsLayerConverter::ConvertGraphicElement(IElement* element) {
    const auto converted = m_maker.ConvertGraphicElement(m_page, element, m_names);
    if (converted) AssumeMapReference(converted->Geometry());
    return converted;
}

Ref<ICIMElement> GraphicsLayerConverter::ConvertGroupElement(IElement* element) {
    // The level is held until the function returns, and so counts throughout the conversion of the
    // members below.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) {
        ReportTooDeep(element);
        // Null makes the caller count the group as dropped, in addition to the report made here.
        return nullptr;
    }
    const auto group = Create<CIMGroupElement>();
    const auto members = ElementArrayOf(group);
    if (!members) return nullptr;
    m_maker.ApplyElementFrame(m_page, element, group, m_names);
    if (const auto framed = Query<ICIMFrameElement>(group)) AssumeMapReference(framed->Frame());
    ConvertElements(GroupMembersOf(element), members);
    // The group is kept even if none of its members could be converted.
    return group;
}

void GraphicsLayerConverter::AssumeMapReference(IGeometry* shape) const {
    // A reference the shape already has is kept. The missing one must be filled in before
    // ConvertElements projects the shape.
    if (shape && !shape->SpatialReference()) shape->SetSpatialReference(m_mapReference);
}

// The first geometry that cannot be projected ends it; the element stays as far as it got.
void GraphicsLayerConverter::ProjectElementGeometries(ICIMElement* element) const {
    if (!m_layerReference) return;
    // The order decides what is left unprojected after a failure: if the frame fails, the
    // element's geometry is already projected but those of its graphic are not.
    std::vector<Ref<IGeometry>> shapes = {element->Geometry()};
    if (const auto framed = Query<ICIMFrameElement>(element)) shapes.push_back(framed->Frame());
    if (const auto holder = Query<ICIMGraphicElement>(element)) {
        for (const auto& shape : GraphicUtil::GetGeometries(holder->Graphic())) shapes.push_back(shape);
    }
    for (const auto& shape : shapes) {
        if (shape && FAILED(shape->Project(m_layerReference))) return;
    }
}

}  // namespace mapweave
