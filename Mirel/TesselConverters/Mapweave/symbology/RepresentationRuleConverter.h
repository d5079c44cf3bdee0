#pragma once

#include "framework/Unknown.h"
#include "model/library/classes.h"
#include "model/library/representations.h"
#include "model/older/colors.h"
#include "symbology/RuleAttributes.h"

struct IObjectConverter;
struct IRepresentationGraphics;

namespace mapweave {

// Turns a representation rule into a CIM symbol, together with a record of which CIM property each of the
// rule's attributes feeds. It needs no manager, and reports through MappingErrorUtil.
class RepresentationRuleConverter : public olvan::Implements<IRepresentationRuleConverter> {
public:
    static constexpr CLSID kClassID = CLSID_RepresentationRuleConverter;
    static constexpr TextView kClassName = u"RepresentationRuleConverter";

    RepresentationRuleConverter();
    ~RepresentationRuleConverter() override;

    // RepresentationRuleConverter.cpp
    HRESULT ConvertRule(IUnknown* rule, int32_t geometryType, TextView name,
                        IMERepresentationRule** result) override;
    HRESULT ConvertCapStyle(int32_t style, int32_t* result) override;
    HRESULT ConvertJoinStyle(int32_t style, int32_t* result) override;
    HRESULT ConvertLineDashEnding(int32_t ending, int32_t* result) override;
    HRESULT ConvertClipping(int32_t clipping, int32_t* result) override;
    HRESULT ConvertEndings(int32_t endings, int32_t* result) override;
    HRESULT ConvertEndingsToExtremity(int32_t endings, FlagValue variableSize, int32_t* result) override;
    HRESULT ConvertCenterMethod(int32_t method, int32_t* result) override;
    HRESULT ConvertBoolean(int32_t value, VARIANT_BOOL* result) override;
    HRESULT ConvertTemplate(const VARIANT& value, IDoubleArray** result) override;

    // RuleColors.cpp
    HRESULT ConvertColor(IUnknown* color, ICIMColor** result) override;
    HRESULT ConvertColorToLab(IColor* color, ICIMColor** result) override;
    HRESULT MatchHuesCIMFirst(ICIMColor* other, IColor* color, ICIMColor** adjusted,
                              ICIMColor** converted) override;
    HRESULT MatchHuesColorFirst(IColor* color, ICIMColor* other, ICIMColor** converted,
                                ICIMColor** adjusted) override;
    HRESULT ConvertColorRamp(int32_t algorithm, IUnknown* from, IUnknown* to,
                             ICIMContinuousColorRamp** result) override;

    // RepresentationRuleConverter_Marker.cpp
    HRESULT ConvertRepresentationMarker(IRepresentationMarker* marker, ICIMVectorMarker* target) override;

private:
    struct StrokeStyle {
        double width;
        CIMCapStyle cap;
        CIMJoinStyle join;
        Ref<IUnknown> color;
    };

    struct RampEnds {
        Ref<ICIMColor> from;
        Ref<ICIMColor> to;
    };

    HRESULT BuildRule(IRepresentationRule* rule, int32_t geometryType, TextView name,
                      Ref<IMERepresentationRule>& result);
    void DumpRule(TextView name, ICIMSymbolReference* reference) const;

    // RuleLayers.cpp. A builder gives null for a layer that cannot be converted.
    void ConvertLayer(IUnknown* layer, const RuleWalk& walk, ICIMMultiLayerSymbol* symbol);
    Ref<ICIMSymbolLayer> ConvertFillLayer(IUnknown* layer, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> ConvertLineLayer(IUnknown* layer, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> ConvertMarkerLayer(IUnknown* layer, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> ConvertSolidPattern(IUnknown* pattern, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> ConvertHatchPattern(IUnknown* pattern, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> ConvertGradientPattern(IUnknown* pattern, const RuleWalk& walk);
    Ref<ICIMSymbolLayer> CreateStrokeLayer(const StrokeStyle& style, const MappedAttributes& source);

    // RuleColors.cpp. An end of a ramp may be a colour of either model.
    IObjectConverter* ColorConverter();
    HRESULT CreateColorRamp(RampAlgorithm algorithm, IUnknown* from, IUnknown* to,
                            Ref<ICIMContinuousColorRamp>& ramp);
    HRESULT ConvertLabRampEnd(IUnknown* end, Ref<ICIMColor>& result);
    HRESULT ConvertHSVRampEnds(IUnknown* from, IUnknown* to, RampEnds& ends);
    HRESULT ConvertHSVRampColors(IColor* from, IColor* to, RampEnds& ends);

    // RepresentationRuleConverter_Marker.cpp
    HRESULT ConvertMarkerGraphics(IRepresentationGraphics* graphics, ICIMMarkerGraphicArray* target);

    Ref<IObjectConverter> m_colorConverter;
    const String m_dumpPath;  // empty unless rules are to be dumped

    // Layers inside the drawing of a marker are neither locked nor named, and record no mappings.
    bool m_inMarkerDrawing = false;
};

}  // namespace mapweave
