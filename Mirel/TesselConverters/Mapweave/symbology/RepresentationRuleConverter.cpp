/*
 * Builds a CIM symbol from a representation rule: an empty symbol that suits the geometry type is
 * made first, the rule's effects and layers are converted into it, and the field overrides come
 * last. That order is needed, because the conversion of effects and layers records which CIM
 * property each attribute feeds, and the overrides are looked up in that record. ConvertRule is
 * the entry for callers, while BuildRule also serves the drawings inside markers, where
 * m_inMarkerDrawing keeps anything from being recorded. The remaining converters translate single
 * values of the older model and share no state.
 */
#include "symbology/RepresentationRuleConverter.h"

#include "com/Format.h"
#include "framework/Settings.h"
#include "model/cim/representations.h"
#include "model/core/basics.h"
#include "model/core/xml.h"
#include "model/library/converters.h"
#include "model/older/geometry.h"
#include "model/older/representations.h"
#include "platform/mapping/MappingErrors.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "strings/representations.h"
#include "symbology/RuleEffects.h"
#include "symbology/RuleValues.h"

namespace mapweave {
namespace {

using namespace MappingErrorUtil;

constexpr TextView kSettingsKey = u"Software\\OLVAN\\Tovim\\ServerAnalyze";

// An empty path means that nothing is dumped, which is so whenever DumpXML reads as 0. Otherwise a
// textual DumpPath wins, and a file in the temporary folder stands in for it; without such a
// folder dumping stays off.
String ReadDumpPath() {
    if (ReadUserSetting(kSettingsKey, u"DumpXML", 0) == 0) return {};
    if (const auto path = ReadUserValue(kSettingsKey, u"DumpPath").AsText()) return *path;
    const String folder = TemporaryFolder();
    return folder.empty() ? String() : JoinPath(folder, u"RepresentationRuleConverter.txt");
}

// Multipoints share the point symbol. An unsupported type leaves a message and E_INVALIDARG, while
// a symbol that could not be created gives E_FAIL without one.
HRESULT CreateSymbolFor(olvanGeometryType type, Ref<ICIMMultiLayerSymbol>& symbol) {
    if (type == olvanGeometryType::Point || type == olvanGeometryType::Multipoint) {
        const auto point = Create<CIMPointSymbol>();
        // The check only guards this call; a failed creation is reported by the test of `symbol`
        // at the end.
        if (point) point->SetRotateWithTransform(1);
        symbol = point;
    } else if (type == olvanGeometryType::Polyline) {
        symbol = Create<CIMLineSymbol>();
    } else if (type == olvanGeometryType::Polygon) {
        symbol = Create<CIMPolygonSymbol>();
    } else {
        SetErrorMsg(kConversionError, LoadText(strings::RuleUnsupportedGeometryType));
        return E_INVALIDARG;
    }
    return symbol ? S_OK : E_FAIL;
}

// Gives S_FALSE, which is still a success code, for an override that cannot be carried over: a
// message is left and the caller's loop goes on with the next one. A real failure, such as E_FAIL,
// ends the conversion of the whole rule.
HRESULT ConvertFieldOverride(IFieldOverride* item, IRepresentationRule* rule, IAttributeMappings* mappings,
                             IMERepresentationRule* result) {
    const auto attributes = item->Attributes();
    BString primitiveName, propertyName;
    GUID classInterface{};
    // The key is the ID of the attribute set plus the attribute's index, the same pair that
    // MappedAttributes::RecordMappings writes. An override of index 1 in set 4 is therefore found
    // only if a builder passed index 1 of that set to Map and then recorded it.
    if (!attributes ||
        FAILED(mappings->FindAttributeMapping(rule->GetAttributesID(attributes), item->AttributeIndex(),
                                              primitiveName.Put(), propertyName.Put(), &classInterface))) {
        SetErrorMsg(kConversionError, Format(LoadText(strings::RuleOverrideNotConverted), item->FieldName()));
        return S_FALSE;
    }
    // The algorithm decides which ramp CreateColorRamp makes and how its end colours are
    // converted, so it is more than a value to put into one property. The check holds even when a
    // mapping was found.
    if (ClassIDOf(attributes) == CLSID_GradientFillPattern &&
        item->AttributeIndex() == attribute::kAlgorithm) {
        SetErrorMsg(kConversionError, LoadText(strings::RuleGradientAlgorithmOverride));
        return S_FALSE;
    }

    const auto converted = Create<CIMPrimitiveOverride>();
    if (!converted) return E_FAIL;
    converted->SetPrimitiveName(primitiveName.View());
    converted->SetPropertyName(propertyName.View());
    return result->AddFieldOverride(item->FieldName(), classInterface, converted);
}

// A rule without an enumerator of overrides gives S_FALSE, which BuildRule takes as success. The
// enumerator is the rule itself under another interface, so it keeps its position between walks
// and has to be reset first.
HRESULT ConvertFieldOverrides(IRepresentationRule* rule, IAttributeMappings* mappings,
                              IMERepresentationRule* result) {
    const auto overrides = Query<IEnumFieldOverride>(rule);
    if (!overrides) return S_FALSE;
    overrides->Reset();
    for (Ref<IFieldOverride> item; overrides->Next(item.Put()) == S_OK;)
        if (item) RETURN_IF_FAILED(ConvertFieldOverride(item, rule, mappings, result));
    return S_OK;
}

// An empty `style` stands for a value with no CIM counterpart; it gives E_FAIL and leaves
// `*result` as it was.
template <class Style>
HRESULT HandOutStyle(std::optional<Style> style, int32_t* result) {
    if (!result) return E_INVALIDARG;
    return style ? HandOut(int32_t(*style), result) : E_FAIL;
}

}  // namespace

// Each converter starts its dump anew; the rules that it converts are added to it.
RepresentationRuleConverter::RepresentationRuleConverter() : m_dumpPath(ReadDumpPath()) {
    if (!m_dumpPath.empty()) ReplaceFile(m_dumpPath, ByteView());
}

RepresentationRuleConverter::~RepresentationRuleConverter() = default;

// The rule is built in a local reference, so `*result` is written only after BuildRule has
// succeeded.
HRESULT RepresentationRuleConverter::ConvertRule(IUnknown* rule, int32_t geometryType, TextView name,
                                                 IMERepresentationRule** result) {
    if (!result) return E_POINTER;
    const auto source = Query<IRepresentationRule>(rule);
    if (!source) return E_INVALIDARG;
    return Guarded([&] {
        Ref<IMERepresentationRule> converted;
        RETURN_IF_FAILED(BuildRule(source, geometryType, name, converted));
        return HandOut(converted, result);
    });
}

// `result` is assigned before the later steps that can fail, so a caller may use it only after a
// success code.
HRESULT RepresentationRuleConverter::BuildRule(IRepresentationRule* rule, int32_t geometryType, TextView name,
                                               Ref<IMERepresentationRule>& result) {
    const auto type = olvanGeometryType(geometryType);
    Ref<ICIMMultiLayerSymbol> symbol;
    RETURN_IF_FAILED(CreateSymbolFor(type, symbol));
    result = Create<MERepresentationRule>();
    // The new rule keeps its own record of mappings: this is another interface of the object in
    // `result`, not a separate one.
    const auto mappings = Query<IAttributeMappings>(result);
    const auto reference = Create<CIMSymbolReference>();
    if (!mappings || !reference) return E_FAIL;

    // Within a marker's drawing the walk carries no mappings, so MappedAttributes::Register
    // neither names primitives nor records anything. The polygon flag lets the builders tell areas
    // from other geometries.
    const RuleWalk walk{rule, m_inMarkerDrawing ? nullptr : mappings.Get(),
                        type == olvanGeometryType::Polygon};
    ConvertEffectList(rule, walk, symbol->Effects());
    // The last layer is converted first: of three layers, 2, 1 and 0 are handed over in that
    // order. ConvertLayer returns nothing, so a layer that cannot be converted does not stop the
    // rule.
    for (int32_t i = rule->LayerCount() - 1; i >= 0; --i) ConvertLayer(rule->Layer(i), walk, symbol);

    reference->SetSymbolName(u"");
    reference->SetSymbol(symbol);
    result->SetName(name);
    result->SetSymbol(reference);
    RETURN_IF_FAILED(ConvertFieldOverrides(rule, mappings, result));
    // Only rules that got through all the steps are dumped, including those of marker drawings,
    // which appear under their shared name.
    if (!m_dumpPath.empty()) DumpRule(name, reference);
    return S_OK;
}

// The line with the name is written even if the symbol cannot be serialized, so the dump still
// shows that the rule was reached.
void RepresentationRuleConverter::DumpRule(TextView name, ICIMSymbolReference* reference) const {
    String text = Format(u"IMERepresentationRule::Name = \"%s\", IMERepresentationRule::Symbol = \n", name);
    const auto serializer = Create<ObjectSerializer>();
    if (BString xml; serializer && SUCCEEDED(serializer->SaveToString(reference, xml.Put())))
        text += xml.Copy() + u'\n';
    AppendToFile(m_dumpPath, AsBytes(ToUtf8(text)));
}

HRESULT RepresentationRuleConverter::ConvertCapStyle(int32_t style, int32_t* result) {
    return HandOutStyle(ToCapStyle(style), result);
}

HRESULT RepresentationRuleConverter::ConvertJoinStyle(int32_t style, int32_t* result) {
    return HandOutStyle(ToJoinStyle(style), result);
}

HRESULT RepresentationRuleConverter::ConvertLineDashEnding(int32_t ending, int32_t* result) {
    return HandOut(ToLineDashEnding(ending), result);
}

HRESULT RepresentationRuleConverter::ConvertClipping(int32_t clipping, int32_t* result) {
    return HandOut(ToClipping(clipping), result);
}

HRESULT RepresentationRuleConverter::ConvertEndings(int32_t endings, int32_t* result) {
    return HandOut(ToEndings(endings), result);
}

// Every flag value except VARIANT_FALSE counts as true, so 1 works as well as the usual -1.
HRESULT RepresentationRuleConverter::ConvertEndingsToExtremity(int32_t endings, FlagValue variableSize,
                                                               int32_t* result) {
    return HandOut(ToExtremity(endings, variableSize != VARIANT_FALSE), result);
}

HRESULT RepresentationRuleConverter::ConvertCenterMethod(int32_t method, int32_t* result) {
    return HandOut(ToCenterMethod(method), result);
}

HRESULT RepresentationRuleConverter::ConvertBoolean(int32_t value, VARIANT_BOOL* result) {
    return HandOut(value != 0, result);
}

// The array is handed out only on success, so a value that ToDashTemplate refuses leaves `*result`
// untouched.
HRESULT RepresentationRuleConverter::ConvertTemplate(const VARIANT& value, IDoubleArray** result) {
    if (!result) return E_POINTER;
    return Guarded([&] {
        Ref<IDoubleArray> dashes;
        RETURN_IF_FAILED(ToDashTemplate(value, dashes));
        return HandOut(dashes, result);
    });
}

}  // namespace mapweave
