#include "framework/Contexts.h"

#include <algorithm>

#include "model/cim/data.h"
#include "model/cim/elevation.h"
#include "model/cim/layers.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "platform/mapping/SymbolLevels.h"

namespace mapweave {
namespace {

// -1 stands for "not set".
int32_t ClampTransparency(int32_t percent) {
    return std::clamp(percent, -1, 100);
}

String SerializedText(IUnknown* object) {
    const auto serializer = Create<ObjectSerializer>();
    return serializer ? serializer->SaveToString(object) : String();
}

Ref<ICIMElevationSurface> GroundSurfaceOf(ICIMMapDefinition* map) {
    const auto surfaces = map->ElevationSurfaces();
    if (!surfaces) return nullptr;
    for (const auto& surface : surfaces->Items()) {
        if (surface && surface->SurfaceKind() == SurfaceKind::Ground) return surface;
    }
    return nullptr;
}

Ref<ICIMSymbolLayerIdentifierList> SymbolLayersFor(const std::set<int32_t>& levels) {
    const auto list = Create<CIMSymbolLayerIdentifierList>();
    for (const int32_t level : levels) {
        const auto identifier = Create<CIMSymbolLayerIdentifier>();
        if (!list || !identifier) break;
        identifier->SetSymbolLayerName(Mirel::MapLevel2SymbolLayerName(level));
        list->Add(identifier);
    }
    return list;
}

}  // namespace

HRESULT TargetKind::Put(IUnknown* identifier) {
    if (!identifier) return E_POINTER;
    const auto identity = Query<IClassIdentity>(identifier);
    return identity ? Keep(m_value, identity->Guid()) : E_FAIL;
}

HRESULT TargetKind::Get(IUnknown** identifier) const {
    return Guarded([&] { return HandOutOr(E_FAIL, Identifier(), identifier); });
}

Ref<IUnknown> TargetKind::Identifier() const {
    const auto identity = Create<UID, IClassIdentity>();
    if (identity) identity->SetGuid(m_value);
    return identity;
}

std::optional<GUID> ConverterContextMap::TargetKindOf(IConverterContextMap* context) {
    if (const auto* own = dynamic_cast<ConverterContextMap*>(context)) return own->m_targetKind.Value();
    const auto kind = context ? Query<IClassIdentity>(context->GetTargetKind()) : nullptr;
    return kind ? std::optional(kind->Guid()) : std::nullopt;
}

HRESULT ConverterContextMap::PutCIMMap(IUnknown* map) {
    if (!map) return E_INVALIDARG;
    if (IsSameObject(map, m_cimMap)) return S_OK;
    m_cimMap = Query<ICIMMapDefinition>(map);
    m_groundSurfaceID.clear();
    m_groundIndexBuilt = false;
    return S_OK;
}

HRESULT ConverterContextMap::GetStoreName(BSTR* name) {
    return HandOut(m_storeName.empty() ? TextView(u"Layers") : TextView(m_storeName), name);
}

// Until it has succeeded the index is tried again at every call: the map may not have its surfaces yet.
void ConverterContextMap::BuildGroundIndex() {
    if (m_groundIndexBuilt) return;
    m_groundSources.clear();
    const auto ground = m_cimMap ? GroundSurfaceOf(m_cimMap) : nullptr;
    if (!ground) return;

    const auto sources = ground->ElevationSources();
    for (int32_t i = 0; sources && i < sources->Count(); ++i) {
        const auto source = sources->Item(i);
        const auto connection = source ? source->DataConnection() : nullptr;
        if (!connection) return;
        m_groundSources.insert(SerializedText(connection));
    }
    m_groundSurfaceID = ground->SurfaceID();
    m_groundIndexBuilt = true;
}

HRESULT ConverterContextMap::GetGroundSurfaceIdFor(IUnknown* connection, BSTR* id) {
    if (!connection) return E_INVALIDARG;
    RETURN_IF_FAILED(HandOut(TextView(), id));
    return Guarded([&] {
        BuildGroundIndex();
        if (m_groundSurfaceID.empty() || !m_groundSources.contains(SerializedText(connection))) return E_FAIL;
        return HandOut(m_groundSurfaceID, id);
    });
}

HRESULT ConverterContextMap::GetGroundSurfaceId(BSTR* id) {
    return Guarded([&] {
        BuildGroundIndex();
        return HandOut(m_groundSurfaceID, id);
    });
}

void ConverterContextMap::CopyTo(ConverterContextMap& clone) const {
    clone.PutCIMMap(m_cimMap);
    clone.PutSourceMap(m_sourceMap);
    clone.PutStoreName(m_storeName);
    clone.m_targetKind = m_targetKind;
}

HRESULT ConverterContextLayer::ClearMapLevels() {
    m_mapLevels.clear();
    return S_OK;
}

HRESULT ConverterContextLayer::AddMapLevel(int32_t level) {
    if (level < 0) return E_INVALIDARG;
    return Guarded([&] {
        m_mapLevels.insert(level);
        return S_OK;
    });
}

HRESULT ConverterContextLayer::AddMapLevels(ILongArray* levels) {
    if (!levels) return E_INVALIDARG;
    return Guarded([&] {
        for (const int32_t level : levels->Items()) m_mapLevels.insert(level);
        return S_OK;
    });
}

HRESULT ConverterContextLayer::GetMapLevels(ILongArray** levels) {
    return Guarded([&] {
        const auto array = Create<LongArray>();
        if (array) std::ranges::for_each(m_mapLevels, [&](int32_t level) { array->Add(level); });
        return HandOutOr(E_FAIL, array, levels);
    });
}

HRESULT ConverterContextLayer::CreateSymbolLayerDrawing(FlagValue parentUsesSymbolLevels,
                                                        ICIMSymbolLayerDrawing** drawing) {
    RETURN_IF_FAILED(HandOut(Ref<ICIMSymbolLayerDrawing>(), drawing));
    if (m_mapLevels.empty() || !m_useSymbolLevels) return S_FALSE;
    return Guarded([&] {
        const auto created = Create<CIMSymbolLayerDrawing>();
        if (!created) return E_FAIL;
        if (!parentUsesSymbolLevels) created->SetSymbolLayers(SymbolLayersFor(m_mapLevels));
        created->SetInUse(true);
        return HandOut(created, drawing);
    });
}

HRESULT ConverterContextLayer::PutGroupTransparency(int32_t percent) {
    return Keep(m_groupTransparency, ClampTransparency(percent));
}

HRESULT ConverterContextLayer::PutTransparency(int32_t percent) {
    return Keep(m_transparency, ClampTransparency(percent));
}

// The auxiliary object and the value belong to one step of one converter, and stay behind.
void ConverterContextLayer::CopyTo(ConverterContextLayer& clone) const {
    for (const int32_t level : m_mapLevels) clone.AddMapLevel(level);
    clone.PutLayer(m_layer);
    clone.PutUseSymbolLevels(m_useSymbolLevels);
    clone.PutIsGroupWithTransparency(m_transparentGroup);
    clone.PutParentHasTransparency(m_transparentParent);
    clone.PutGroupTransparency(m_groupTransparency);
    clone.PutTransparency(m_transparency);
    clone.PutAuxiliarySwitch(m_auxiliarySwitch);
    clone.PutObject(m_object);
    clone.PutInheritedObject(m_inherited);
}

void ConverterContextPLD::CopyTo(ConverterContextPLD& clone) const {
    clone.PutStoreSwitch(m_storeSwitch);
    clone.PutCollector(m_collector);
    clone.PutResultsUpdater(m_updater);
    clone.PutDocumentValue(m_documentValue);
    clone.PutAuxiliarySwitch(m_auxiliarySwitch);
}

void ConverterContextLayout::CopyTo(ConverterContextLayout& clone) const {
    clone.PutObject(m_object);
    clone.PutName(m_name);
    clone.m_targetKind = m_targetKind;
}

}  // namespace mapweave
