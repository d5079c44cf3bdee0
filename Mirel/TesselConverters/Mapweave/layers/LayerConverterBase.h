#pragma once

#include "framework/ConverterBase.h"

struct ICIMDisplayTableDefinition;
struct ICIMLayerDefinition;
struct IFeatureLayer;
struct IWorkspace;

namespace mapweave {

struct ColorProfiles {
    String rgb;
    String cmyk;
};

// The steps that the conversions of all layers share. LayerConverter runs them in their order.
//
// There are two layer contexts: m_layerContext is that of the layer being converted, and LayerContext(),
// which the caller handed down, that of its parent. A layer directly under a map has no parent context.
class CLayerConverterBase : public CConverterBase {
public:
    HRESULT Reset() override;

    // S_FALSE without a map context, E_FAIL when that holds no CIM map.
    HRESULT GetCIMMapFromContext(Ref<ICIMMap>& map) const;
    Ref<IMap> GetSourceMapFromContext() const;

    // Those of the CIM map; empty without one.
    ColorProfiles GetColorProfiles() const;

    // From the styles, in those profiles; null when there is none of the name.
    Ref<ICIMColorRamp> FindColorRamp(TextView name) const;

    // A new CIM layer, named after the converter's text or else the layer; null when it cannot be created.
    Ref<ICIMDefinition> CreateNamedLayer(const CLSID& classID, IUnknown* layer);

    // Stores the CIM layer, gives it the common properties, hands it out and registers it. The answer is that
    // of ConvertCommonLayerProperties, or `built` in its place when that is a failure. E_ABORT leaves no
    // result.
    HRESULT FinishLayer(IUnknown* source, ICIMDefinition* definition, Ref<IUnknown>& result,
                        HRESULT built = S_OK);

    // Transparency, legend flag, visibility, the place in the map and the scale range; then E_ABORT when the
    // caller wants to stop. Without a CIM map it changes nothing and answers as GetCIMMapFromContext.
    HRESULT ConvertCommonLayerProperties(ILayer* layer, ICIMDefinition* definition);

    static bool GetCombinedLayerFlag(IUnknown* layer);

    // LayerContexts.cpp

    // Comes before anything that converts the layer's symbols or children.
    HRESULT CreateLayerContext(ILayer* layer);

    // In percent. With `useContext` an option can make it the share that is left to the layer in its groups.
    int32_t GetLayerTransparency(ILayer* layer, bool useContext) const;

    // Both come after the symbols or children, and answer S_FALSE when symbol levels play no part.
    HRESULT SetSymbolLayerDrawing(IUnknown* definition);
    HRESULT PropagateSymbolLevels();

    // LayerDefinitions.cpp

    // Description, name, scale range, credits and 3D properties.
    HRESULT ConvertLayerDescription(ILayer* layer, ICIMLayerDefinition* cimLayer);

    // Those, and the service layer identifier.
    HRESULT ConvertLayerDefinitionBasics(IUnknown* layer, IUnknown* definition);

    // The basics, and the fixed values of a layer that draws data of its own.
    HRESULT FillLayerDefinition(IUnknown* layer, IUnknown* definition);

    static void SetDrawingDefaults(ICIMLayerDefinition* cimLayer);

    static String DescriptionOf(IUnknown* layer);
    static String GetLayerCopyrightText(IUnknown* layer);

    // -1 unless the source map keeps such identifiers.
    int32_t ServiceLayerIDOf(ILayer* layer) const;

    // Has a converter of symbols convert the source within this layer's contexts, and forget them again.
    HRESULT ConvertSymbolWith(IObjectConverter* converter, IUnknown* source, TextView name,
                              Ref<IUnknown>& result) const;

    // SubLayers.cpp: for a layer that holds others, once its layer context has been created.

    // By whichever converter the manager finds; without one the layer is reported and the answer is S_FALSE.
    HRESULT ConvertSubLayer(IUnknown* layer, Ref<IUnknown>& converted);

    // The same for a member of a group, which may ask to be left out or stand for another layer.
    HRESULT ConvertGroupMember(ILayer* layer, Ref<IUnknown>& converted);

    // The definition's URI. One that its converter did not store gets a URI from the target.
    String EnsureURI(ICIMDefinition* definition) const;

    // Makes a converted sub-layer known to the document and to an inherited repository; returns its URI.
    String PlaceSubLayer(ICIMDefinition* definition);

    // Returns the URI, which is empty without a repository.
    String StoreIn(ICIMRepository* repository, ICIMDefinition* definition) const;

    // Leaves the name of a layer without sub-layers as the error text.
    void NoteEmptyLayer(ILayer* layer);

    // The layer that this converter converts, which a report about a part of it names: a report without an
    // object would name the layer of the context handed down, which in a group is the group.
    Ref<ILayer> OwnLayer() const;

    // LayerTables.cpp

    // Field descriptions and relates; for a feature layer also data connection, query and display field.
    HRESULT ConvertDisplayFieldAndDefinitionQuery(IUnknown* layer, ICIMDisplayTableDefinition* table);

    // The workspace that receives the data which a conversion copies: the target's, else the host's default.
    HRESULT OpenTargetWorkspace(Ref<IWorkspace>& workspace) const;

    // Lets the host post what it finds wrong with the layer.
    void RunLayerCheck(ILayer* layer);

    // LayerElevation.cpp

    HRESULT Convert3DProperties(IUnknown* layer, ICIMLayerDefinition* definition);

protected:
    // `format` takes the layer's name and the code. An object that is no layer leaves the error text alone.
    void SetLayerErrorText(TextView format, IUnknown* object, HRESULT error);

    Ref<IConverterContextLayer> m_layerContext;

private:
    HRESULT AddLayerURIToMap(ILayer* layer, ICIMLayerDefinition* definition, ICIMMap* map) const;
    void ConvertFeatureDataConnection(IFeatureLayer* layer, ICIMDisplayTableDefinition* table);
    void ConvertDefinitionQuery(IFeatureLayer* layer, ICIMDisplayTableDefinition* table);
};

}  // namespace mapweave
