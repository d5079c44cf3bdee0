#pragma once

#include <optional>
#include <set>
#include <unordered_set>

#include "com/Variant.h"
#include "framework/Setters.h"
#include "framework/Unknown.h"
#include "model/cim/definitions.h"
#include "model/cim/maps.h"
#include "model/library/classes.h"
#include "model/library/codes.h"
#include "model/library/contexts.h"
#include "model/library/results.h"
#include "model/older/layers.h"
#include "model/older/maps.h"

// The state that an enclosing conversion hands down to the converters it calls.
namespace mapweave {

// `Derived` copies itself with `void CopyTo(Derived& clone) const`.
template <class Derived, class I, ContextKind kKind>
class ConverterContext : public olvan::Implements<I, IClone> {
public:
    HRESULT GetContextType(ContextKind* kind) override { return HandOut(kKind, kind); }

    // The clone is made here rather than through the class table, since every symbol of a layer is
    // converted with clones of its map's contexts.
    HRESULT Clone(IClone** copy) override {
        RETURN_IF_FAILED(HandOut(Ref<IClone>(), copy));
        return Guarded([&] {
            const auto clone = olvan::Make<Derived>();
            static_cast<const Derived&>(*this).CopyTo(*clone.Get());
            return HandOut(Ref<IClone>(static_cast<IClone*>(clone.Get())), copy);
        });
    }
    HRESULT Assign(IClone*) override { return E_NOTIMPL; }
    HRESULT IsEqual(IClone*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsIdentical(IClone*, VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// The kind of target that a run writes into. It is exchanged as a UID.
class TargetKind {
public:
    explicit TargetKind(const GUID& value) : m_value(value) {}

    HRESULT Put(IUnknown* identifier);
    HRESULT Get(IUnknown** identifier) const;
    Ref<IUnknown> Identifier() const;
    const GUID& Value() const { return m_value; }

private:
    GUID m_value;
};

class ConverterContextMap
    : public ConverterContext<ConverterContextMap, IConverterContextMap, ContextKind::Map> {
public:
    static constexpr CLSID kClassID = CLSID_ConverterContextMap;
    static constexpr TextView kClassName = u"ConverterContextMap";

    HRESULT PutCIMMap(IUnknown* map) override;
    HRESULT GetCIMMap(ICIMMap** map) override { return HandOutOr(E_FAIL, Query<ICIMMap>(m_cimMap), map); }
    HRESULT PutSourceMap(IMap* map) override { return KeepRequired(m_sourceMap, map); }
    HRESULT GetSourceMap(IMap** map) override { return HandOut(m_sourceMap, map); }
    HRESULT PutStoreName(TextView name) override { return Keep(m_storeName, name); }
    HRESULT GetStoreName(BSTR* name) override;
    HRESULT PutTargetKind(IUnknown* kind) override { return m_targetKind.Put(kind); }
    HRESULT GetTargetKind(IUnknown** kind) override { return m_targetKind.Get(kind); }
    HRESULT GetGroundSurfaceIdFor(IUnknown* connection, BSTR* id) override;
    HRESULT GetGroundSurfaceId(BSTR* id) override;

    // Every symbol asks, so this one is read without making the UID.
    static std::optional<GUID> TargetKindOf(IConverterContextMap* context);

private:
    friend ConverterContext;
    void CopyTo(ConverterContextMap& clone) const;
    void BuildGroundIndex();

    Ref<ICIMMapDefinition> m_cimMap;
    Ref<IMap> m_sourceMap;
    String m_storeName;
    TargetKind m_targetKind{GUID_MapTargetKind};
    std::unordered_set<String> m_groundSources;  // their data connections as text
    String m_groundSurfaceID;
    bool m_groundIndexBuilt = false;
};

class ConverterContextLayer
    : public ConverterContext<ConverterContextLayer, IConverterContextLayer, ContextKind::Layer> {
public:
    static constexpr CLSID kClassID = CLSID_ConverterContextLayer;
    static constexpr TextView kClassName = u"ConverterContextLayer";

    HRESULT PutUseSymbolLevels(FlagValue use) override { return Keep(m_useSymbolLevels, use); }
    HRESULT GetUseSymbolLevels(VARIANT_BOOL* use) override { return HandOut(m_useSymbolLevels, use); }
    HRESULT ClearMapLevels() override;
    HRESULT AddMapLevel(int32_t level) override;
    HRESULT AddMapLevels(ILongArray* levels) override;
    HRESULT GetMapLevels(ILongArray** levels) override;
    HRESULT CreateSymbolLayerDrawing(FlagValue parentUsesSymbolLevels,
                                     ICIMSymbolLayerDrawing** drawing) override;
    HRESULT PutGroupTransparency(int32_t percent) override;
    HRESULT GetGroupTransparency(int32_t* percent) override { return HandOut(m_groupTransparency, percent); }
    HRESULT PutTransparency(int32_t percent) override;
    HRESULT GetTransparency(int32_t* percent) override { return HandOut(m_transparency, percent); }
    HRESULT PutIsGroupWithTransparency(FlagValue on) override { return Keep(m_transparentGroup, on); }
    HRESULT GetIsGroupWithTransparency(VARIANT_BOOL* on) override { return HandOut(m_transparentGroup, on); }
    HRESULT PutParentHasTransparency(FlagValue on) override { return Keep(m_transparentParent, on); }
    HRESULT GetParentHasTransparency(VARIANT_BOOL* on) override { return HandOut(m_transparentParent, on); }
    HRESULT PutLayer(ILayer* layer) override { return Keep(m_layer, layer); }
    HRESULT GetLayer(ILayer** layer) override { return HandOutOr(E_FAIL, m_layer, layer); }
    HRESULT PutAuxiliaryObject(IUnknown* object) override { return Keep(m_auxiliary, object); }
    HRESULT GetAuxiliaryObject(IUnknown** object) override { return HandOutOr(E_FAIL, m_auxiliary, object); }
    HRESULT PutValue(const VARIANT& value) override { return Keep(m_value, value); }
    HRESULT GetValue(VARIANT* value) override { return HandOut(m_value, value); }
    HRESULT PutAuxiliarySwitch(FlagValue on) override { return Keep(m_auxiliarySwitch, on); }
    HRESULT GetAuxiliarySwitch(VARIANT_BOOL* on) override { return HandOut(m_auxiliarySwitch, on); }
    HRESULT PutObject(IUnknown* object) override { return KeepRequired(m_object, object); }
    HRESULT GetObject(IUnknown** object) override { return HandOutOr(E_FAIL, m_object, object); }
    HRESULT PutInheritedObject(IUnknown* object) override { return Keep(m_inherited, object); }
    HRESULT GetInheritedObject(IUnknown** object) override { return HandOut(m_inherited, object); }

private:
    friend ConverterContext;
    void CopyTo(ConverterContextLayer& clone) const;

    Ref<IUnknown> m_object;
    Ref<ILayer> m_layer;
    Ref<IUnknown> m_auxiliary;
    VARIANT_BOOL m_useSymbolLevels = VARIANT_FALSE;
    VARIANT_BOOL m_transparentGroup = VARIANT_FALSE;
    VARIANT_BOOL m_transparentParent = VARIANT_FALSE;
    VARIANT_BOOL m_auxiliarySwitch = VARIANT_FALSE;
    Variant m_value;
    std::set<int32_t> m_mapLevels;
    int32_t m_groupTransparency = 0;
    int32_t m_transparency = -1;
    Ref<IUnknown> m_inherited;
};

class ConverterContextPLD
    : public ConverterContext<ConverterContextPLD, IConverterContextPLD, ContextKind::Document> {
public:
    static constexpr CLSID kClassID = CLSID_ConverterContextPLD;
    static constexpr TextView kClassName = u"ConverterContextPLD";

    HRESULT PutCollector(IDefinitionList* list) override { return KeepRequired(m_collector, list); }
    HRESULT GetCollector(IDefinitionList** list) override { return HandOutOr(E_FAIL, m_collector, list); }
    HRESULT PutStoreSwitch(FlagValue on) override { return Keep(m_storeSwitch, on); }
    HRESULT GetStoreSwitch(VARIANT_BOOL* on) override { return HandOut(m_storeSwitch, on); }
    HRESULT GetResultsUpdater(IPrepareResultsUpdater** updater) override {
        return HandOut(m_updater, updater);
    }
    HRESULT PutResultsUpdater(IPrepareResultsUpdater* updater) override { return Keep(m_updater, updater); }
    HRESULT PutDocumentValue(SymbolUse value) override { return Keep(m_documentValue, value); }
    HRESULT GetDocumentValue(SymbolUse* value) override { return HandOut(m_documentValue, value); }
    HRESULT PutAuxiliarySwitch(FlagValue on) override { return Keep(m_auxiliarySwitch, on); }
    HRESULT GetAuxiliarySwitch(VARIANT_BOOL* on) override { return HandOut(m_auxiliarySwitch, on); }

private:
    friend ConverterContext;
    void CopyTo(ConverterContextPLD& clone) const;

    VARIANT_BOOL m_storeSwitch = VARIANT_TRUE;
    VARIANT_BOOL m_auxiliarySwitch = VARIANT_FALSE;
    SymbolUse m_documentValue = SymbolUse::None;
    Ref<IDefinitionList> m_collector;
    Ref<IPrepareResultsUpdater> m_updater;
};

class ConverterContextLayout
    : public ConverterContext<ConverterContextLayout, IConverterContextLayout, ContextKind::Layout> {
public:
    static constexpr CLSID kClassID = CLSID_ConverterContextLayout;
    static constexpr TextView kClassName = u"ConverterContextLayout";

    HRESULT PutObject(IUnknown* object) override { return KeepRequired(m_object, object); }
    HRESULT GetObject(IUnknown** object) override { return HandOutOr(E_FAIL, m_object, object); }
    HRESULT PutName(TextView name) override { return Keep(m_name, name); }
    HRESULT GetName(BSTR* name) override { return HandOut(m_name, name); }
    HRESULT PutTargetKind(IUnknown* kind) override { return m_targetKind.Put(kind); }
    HRESULT GetTargetKind(IUnknown** kind) override { return m_targetKind.Get(kind); }

private:
    friend ConverterContext;
    void CopyTo(ConverterContextLayout& clone) const;

    Ref<IUnknown> m_object;
    String m_name = u"Layout";
    TargetKind m_targetKind{GUID_LayoutTargetKind};
};

}  // namespace mapweave
