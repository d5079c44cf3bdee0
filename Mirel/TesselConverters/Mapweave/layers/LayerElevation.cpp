/*
 * Converts a layer's height settings into an elevation surface, 3D layer properties and, for
 * feature layers, a Z expression with its unit settings. One ElevationConversion object does a
 * single run: it reads the map's vertical factor and the layer's unit factor, finds the scene and
 * globe extensions of the layer, and lets one of them supply the heights. The scene extension's
 * mode is converted first in either case, and the later steps add to the same properties object.
 * Unit factors are dropped where the CIM layer already names the unit, so that heights are not
 * converted twice.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "com/Creation.h"
#include "com/Format.h"
#include "com/Numbers.h"
#include "layers/FieldRenames.h"
#include "layers/LayerConverterBase.h"
#include "model/cim/data.h"
#include "model/cim/layer_parts.h"
#include "model/cim/layers.h"
#include "model/older/data.h"
#include "model/older/display.h"
#include "model/older/maps.h"
#include "model/older/scenes.h"
#include "model/older/services.h"
#include "model/older/spatial_references.h"
#include "platform/mapping/Identifiers.h"
#include "platform/mapping/Layers.h"
#include "platform/mapping/Units.h"

// Where a layer takes its heights from. A scene and a globe keep that in different extensions of the layer.
namespace mapweave {
namespace {

constexpr int32_t kOwnHeightsKind = 2;
constexpr TextView kShapeZ = u"Shape.Z";

// SetProperties writes the four together, or four zeros when m_zeroRanges is set.
struct Ranges {
    double value17, value19, value21, value23;
};
constexpr Ranges kGlobeRanges{0.0, 0.25, 0.25, 1.0};
constexpr Ranges kSceneRanges{0.5, 1.0, 0.5, 1.0};

Ref<IUnit> ZUnitOf(IUnknown* layer) {
    const auto unit = CConverterBase::GetLayerElevationUnit(layer);
    return unit ? unit : UnitUtil::CreateUnitFromCode(UnitUtil::kMeterCode);
}

// The globe's display is asked first, then the scene. A map that is neither, or no map, gives 1.0,
// which leaves products unchanged.
double VerticalFactorOf(IMap* map) {
    const auto globe = Query<IGlobeMap>(map);
    if (const auto factors = Query<IGlobeDisplayFactors>(globe ? globe->Display() : nullptr)) {
        return factors->VerticalFactor();
    }
    const auto scene = Query<IScene>(map);
    return scene ? scene->ExaggerationFactor() : 1.0;
}

// 1 and 3 stay, 2 becomes 0, and anything else, 0 included, becomes 2.
int32_t CIMModeOf(int32_t mode) {
    if (mode == 1 || mode == 3) return mode;
    return mode == 2 ? 0 : 2;
}

// For 1000 the logarithm is about 9.97 and the result 9. Zero, negative values and NaN have no
// usable logarithm; they fail the comparison and give the lowest int32_t.
int32_t BinaryExponentOf(double value) {
    return value > 0 ? Truncate(std::log2(value)) : std::numeric_limits<int32_t>::min();
}

// Factors are told apart by their first four decimals.
String FactorText(double factor) {
    return Format(u"%.4f", factor);
}

// Comparing the rounded text lets near values match: 0.30480061 becomes "0.3048" and counts as a
// conversion from feet.
bool IsUnitConversion(double factor) {
    const String text = FactorText(factor);
    return text == u"1.0000" || text == u"0.3048" || text == u"3.2810";
}

// The number that the text begins with; 0 when there is none.
double LeadingNumber(TextView text) {
    const std::string digits = ToUtf8(Trim(text, u" \t\r\n\v\f"));
    // std::from_chars does not accept a leading plus sign, so it is stepped over: "+12.5 m" gives
    // 12.5. When nothing can be read, from_chars leaves the number at 0. It does accept "inf" and
    // "nan", which the last line turns into 0.
    const size_t start = digits.starts_with('+') ? 1 : 0;
    double number = 0;
    std::from_chars(digits.data() + start, digits.data() + digits.size(), number);
    return std::isfinite(number) ? number : 0;
}

// Tells Scaled whether parentheses are needed. "[A]" ends at its first closing bracket and is one
// term; in "[A] + [B]" that bracket is not the last character, so the test fails.
bool IsSingleTerm(TextView expression) {
    if (expression.starts_with(u'[') && expression.find(u']') == expression.size() - 1) return true;
    const auto isOfName = [](char16_t c) { return IsNameCharacter(c) || c == u'.'; };
    return ParseDouble(expression) || std::ranges::all_of(expression, isOfName);
}

// With factor 2, "[A]" becomes "[A] * 2.000000" and "[A] + [B]" becomes "([A] + [B]) * 2.000000".
// Without the parentheses only the last term would be multiplied. Trimming serves the test alone;
// the text goes in as it is.
String Scaled(TextView expression, double factor) {
    return Format(IsSingleTerm(Trim(expression)) ? u"%s * %f" : u"(%s) * %f", expression, factor);
}

// One run for one layer.
class ElevationConversion {
public:
    ElevationConversion(CLayerConverterBase& converter, IUnknown* layer, ICIMLayerDefinition* definition)
        : m_converter(converter),
          m_layer(layer),
          m_definition(definition),
          m_features(Query<ICIMFeatureLayerDefinition>(definition)) {}

    HRESULT Run() {
        const auto map = m_converter.GetSourceMapFromContext();
        // Both factors must be set before an extension is converted, since WithoutUnit,
        // SetProperties and the vertical factors read them.
        m_mapFactor = VerticalFactorOf(map);
        CConverterBase::GetLayerElevationValue(m_layer, m_metresPerUnit);

        const auto extensions = CConverterBase::FindLayerExtensions(m_layer);
        const auto scene = Query<ISurfaceLayerExtension>(extensions.scene);
        const auto globe = Query<IGlobeLayerExtension>(extensions.globe);
        // Runs even when the globe extension supplies the heights below, so the mode and flag of
        // the scene extension are kept in both cases.
        if (scene) ConvertSceneMode(scene);

        // The globe extension wins unless the map is a scene and no globe; without a map it wins
        // too. A globe extension alone in a scene is passed over, and the layer is then only
        // marked as draped.
        const bool inScene = Answers<IScene>(map) && !Answers<IGlobeMap>(map);
        if (globe && !inScene) return ConvertGlobeExtension(globe);
        if (scene) return ConvertSceneExtension(scene);
        if (m_features) m_features->SetDraped(true);
        return S_OK;
    }

private:
    void ConvertSceneMode(ISurfaceLayerExtension* scene) {
        // Set before the early return, so it holds for SetProperties even if no properties object
        // can be created here.
        m_zeroRanges = scene->Long44() == 1;
        const auto properties = Create<CIM3DLayerProperties>();
        if (!properties) return;
        properties->SetMode(CIMModeOf(scene->Mode()));
        properties->SetFlag5(scene->Flag22());
        m_definition->SetProperties3D(properties);
    }

    HRESULT ConvertSceneExtension(ISurfaceLayerExtension* scene) {
        const auto surface = Create<CIMLayerElevationSurface>();
        if (!surface) return E_FAIL;
        // The offset is a text: "10" with a factor of 0.3048 gives 3.048.
        surface->SetOffset(LeadingNumber(scene->Offset()) * scene->OffsetFactor());
        if (const auto base = scene->BaseSurface()) {
            Ref<ICIMDataConnection> connection;
            m_converter.GetDatasetDataConnection(base, connection);
            // Leaves before the surface is stored, so a base surface without a connection never
            // ends up as a surface without an ID.
            if (!connection) return E_FAIL;
            surface->SetSurfaceID(GroundOrOwnID(connection));
        }
        m_definition->SetElevationSurface(surface);

        if (m_features) {
            SetElevationSettings(scene->UnitCode(), scene->UnitText());
            const bool ownHeights = scene->ExtensionKind() == kOwnHeightsKind;
            m_features->SetZExpression(ownHeights ? String(kShapeZ) : scene->ZExpression());
        }

        const auto properties = SetProperties(0.0, -1.0, kSceneRanges, scene->Double39());
        // A scene factor equal to the layer's unit factor counts as 1.0: with 0.3048 for both and
        // a map factor of 2, the result is 2.
        if (properties) properties->SetVerticalFactor(WithoutUnit(scene->OffsetFactor()) * m_mapFactor);
        return S_OK;
    }

    HRESULT ConvertGlobeExtension(IGlobeLayerExtension* globe) {
        const auto heights = globe->ElevationProperties();
        const auto surface = Create<CIMLayerElevationSurface>();
        if (!heights || !surface) return E_FAIL;
        const auto surfaceID = SurfaceIDOf(heights);
        if (!surfaceID) return E_FAIL;
        surface->SetSurfaceID(*surfaceID);
        surface->SetOffset(heights->Offset());
        m_definition->SetElevationSurface(surface);

        if (m_features) {
            m_features->SetZExpression(ZExpressionOf(globe, heights));
            SetElevationSettings(heights->UnitCode(), heights->UnitText());
            m_features->SetDraped(globe->ScaleSwitch());
        }

        const double lower = globe->LowerValue();
        // Two zero limits become 0 and -1, the pair that the scene conversion writes. With 0 and
        // 5000 the upper limit stays 5000.
        const double upper = lower == 0 && globe->UpperValue() == 0 ? -1.0 : globe->UpperValue();
        const auto properties = SetProperties(lower, upper, kGlobeRanges, globe->Double92());
        const auto factor = VerticalFactorFor(heights);
        if (properties && factor) properties->SetVerticalFactor(*factor);
        return S_OK;
    }

    static bool TakesZFromGeometry(IElevationProperties* heights) {
        return heights->AllowsZFromGeometry() && heights->ZFromGeometry();
    }

    // Nothing when the layer lies on another whose data cannot be reached.
    std::optional<String> SurfaceIDOf(IElevationProperties* heights) {
        const ElevationKind kind = heights->ElevationKind();
        const auto context = m_converter.MapContext();
        if (kind == ElevationKind::Ground && context) return context->GetGroundSurfaceId();

        Ref<ICIMDataConnection> connection;
        if (const auto other = heights->SurfaceLayer(); kind == ElevationKind::OtherLayer && other) {
            m_converter.GetDataConnectionForSource(other, connection);
            return connection ? std::optional(Mirel::GenerateHashFromObject(connection)) : std::nullopt;
        }
        if (kind == ElevationKind::OwnSurface && !Answers<IFeatureLayer>(m_layer)) {
            m_converter.GetDataConnectionForSource(m_layer, connection);
        }
        // An empty ID is a valid answer, unlike nullopt, which makes the conversion fail. It
        // results for absolute heights, for ground without a map context, for another layer that
        // is not set, and for a feature layer on its own surface.
        return connection ? GroundOrOwnID(connection) : String();
    }

    // A connection that the map context knows as a ground surface takes that surface's ID;
    // otherwise the hash of the connection identifies it.
    String GroundOrOwnID(ICIMDataConnection* connection) const {
        const auto context = m_converter.MapContext();
        const String ground = context ? context->GetGroundSurfaceIdFor(connection) : String();
        return ground.empty() ? Mirel::GenerateHashFromObject(connection) : ground;
    }

    String ZExpressionOf(IGlobeLayerExtension* globe, IElevationProperties* heights) const {
        const String expression = heights->ZExpression();
        // An expression of "0" counts as none.
        const bool hasExpression = !expression.empty() && expression != u"0";
        const bool isAbsolute = heights->ElevationKind() == ElevationKind::Absolute;
        if (TakesZFromGeometry(heights) || (!hasExpression && isAbsolute)) {
            const auto layer = Query<IFeatureLayer>(m_layer);
            return String(layer && FeatureLayerUtil::HasZ(layer->FeatureClass()) ? kShapeZ : u"0");
        }

        const int32_t kind = globe->ExtensionKind();
        const bool eligible =
            !globe->ScaleSwitch() && kind >= 2 && kind <= 5 && !Answers<IServiceLayer>(m_layer);
        if (!hasExpression || !eligible) return {};
        // Absolute heights carry the map factor in the expression, because VerticalFactorFor
        // leaves it out for them.
        return isAbsolute && m_mapFactor != 1.0 ? Scaled(expression, m_mapFactor) : expression;
    }

    // Nothing when the factor only converts the unit of the features' own heights.
    std::optional<double> VerticalFactorFor(IElevationProperties* heights) const {
        const bool fromGeometry = TakesZFromGeometry(heights);
        const double factor = WithoutUnit(heights->ElevationFactor());
        // Only a layer on its own surface gets the map factor here. With Z from the geometry of
        // features, a factor of 2 and a map factor of 1.5 give 3, while 0.3048 gives nothing and
        // the property stays unset.
        if (heights->ElevationKind() != ElevationKind::OwnSurface) return fromGeometry ? factor : 1.0;
        if (!fromGeometry || !Answers<IFeatureLayer>(m_layer)) return m_mapFactor;
        return IsUnitConversion(factor) ? std::nullopt : std::optional(factor * m_mapFactor);
    }

    // The CIM layer names its unit, so a factor that only turned that unit into metres is not needed.
    double WithoutUnit(double factor) const { return factor == m_metresPerUnit ? 1.0 : factor; }

    // Callers test m_features first; it is used here without a check.
    void SetElevationSettings(int32_t unitCode, TextView unitText) {
        const auto settings = Create<CIMFeatureElevationSettings>();
        if (!settings) return;
        settings->SetUnitText(unitText);
        settings->SetUnitCode(unitCode >= 0 && unitCode <= 4 ? unitCode : 0);
        settings->SetZUnit(Query<ILinearUnit>(ZUnitOf(m_layer)));
        m_features->SetElevationSettings(settings);
    }

    // All of the layer's 3D properties but the vertical factor.
    Ref<ICIM3DLayerProperties> SetProperties(double lower, double upper, Ranges ranges, double magnitude) {
        // Continues with the object that ConvertSceneMode stored, if there is one; a new object
        // would lose its mode and flag.
        auto properties = m_definition->Properties3D();
        if (!properties) properties = Create<CIM3DLayerProperties>();
        if (!properties) return nullptr;
        if (m_zeroRanges) ranges = {};
        properties->SetLowerValue(lower);
        properties->SetLowerValue15(lower);
        properties->SetUpperValue(upper);
        properties->SetUpperValue11(upper);
        properties->SetLong27(-1);
        properties->SetDouble17(ranges.value17);
        properties->SetDouble19(ranges.value19);
        properties->SetDouble21(ranges.value21);
        properties->SetDouble23(ranges.value23);
        properties->SetExponent(BinaryExponentOf(magnitude));
        // Four decimals are compared, so 0.30480061 counts as feet too. Any other factor,
        // including the initial 0.0, gives metres.
        const bool inFeet = FactorText(m_metresPerUnit) == u"0.3048";
        properties->SetVerticalUnit(
            UnitUtil::CreateUnitFromCode(inFeet ? UnitUtil::kFootCode : UnitUtil::kMeterCode));
        m_definition->SetProperties3D(properties);
        return properties;
    }

    // The reference and the two raw pointers are not owned, so the object must not outlive the
    // call that creates it.
    CLayerConverterBase& m_converter;
    IUnknown* m_layer;
    ICIMLayerDefinition* m_definition;
    Ref<ICIMFeatureLayerDefinition> m_features;  // null for a layer of another kind
    double m_mapFactor = 1.0;
    double m_metresPerUnit = 0.0;
    bool m_zeroRanges = false;
};

}  // namespace

HRESULT CLayerConverterBase::Convert3DProperties(IUnknown* layer, ICIMLayerDefinition* definition) {
    if (!layer || !definition) return E_POINTER;
    return ElevationConversion(*this, layer, definition).Run();
}

}  // namespace mapweave
