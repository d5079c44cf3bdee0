/*
 * Copies the properties of a map onto its CIM definition, from name, background and extent to
 * clipping, labelling and time. ConvertMapProperties sets the order; the other methods each take
 * one aspect, query the map for the interface that holds it and leave the definition as it was
 * when that interface is missing. Colours and symbols go through converters found for them, under
 * a symbol use that marks them as background. ConvertClipExcludedLayers stands apart, since it
 * looks up the converted counterparts of the map's layers and has to find them in place.
 */
#include <algorithm>

#include "com/Numbers.h"
#include "document/Cameras.h"
#include "document/MapBookmarks.h"
#include "document/MapConverter.h"
#include "document/PlacementProperties.h"
#include "model/cim/colors.h"
#include "model/cim/labels.h"
#include "model/cim/layers.h"
#include "model/cim/map_parts.h"
#include "model/cim/symbols.h"
#include "model/core/basics.h"
#include "model/older/colors.h"
#include "model/older/data.h"
#include "model/older/display.h"
#include "model/older/elements.h"
#include "model/older/labels.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"
#include "model/older/scenes.h"
#include "model/older/symbols.h"
#include "platform/geometry/Objects.h"
#include "platform/mapping/Maps.h"

namespace mapweave {
namespace {

struct ClipRule {
    MapClipType type;
    CIMClippingMode mode;
    bool usesExtentShape;
    bool usesClipShape;
};

// Pairs each clip type with its CIM mode and with the shape it clips by: the map's extent shape,
// the stored clip shape or none. A type without a row leaves the clipping properties untouched.
constexpr ClipRule kClipRules[] = {
    {MapClipType::None, CIMClippingMode::None, false, false},
    {MapClipType::Shape, CIMClippingMode::Shape, false, true},
    {MapClipType::Extent, CIMClippingMode::Extent, true, false},
    {MapClipType::PageShape, CIMClippingMode::PageShape, false, true},
};

// Turns a fraction into a byte: 1.0 gives 255, and 0.5 gives 127 because 127.5 is cut, not
// rounded. The mask keeps a channel from spilling into its neighbours when the three are packed.
int32_t ChannelOf(float fraction) {
    return Truncate(fraction * 255.0f) & 0xFF;
}

// The underlying reference is used only when the raster setting says that derived references are
// not kept and the reference can name its parts. In every other case the map's own reference is
// returned.
Ref<ISpatialReference> UsableSpatialReference(IMap* map) {
    const auto reference = map->SpatialReference();
    const auto setting = Answers<ISpatialReferenceKind>(reference) ? Create<RasterHelper>() : nullptr;
    const auto parts = Query<ISpatialReferenceParts>(reference);
    return setting && !setting->KeepsDerivedReferences() && parts ? parts->Underlying() : reference;
}

Ref<IGeometry> ExtentShapeOf(IMap* map) {
    // A map that is an extent source decides alone, even if its shape is null. The scene's shape
    // is asked for only otherwise, and not for a globe.
    if (const auto source = Query<IMapExtentSource>(map)) return source->ExtentShape();
    const auto scene = Query<IScene>(map);
    return scene && !Answers<IGlobeMapKind>(map) ? scene->ExtentShape() : nullptr;
}

void ConvertExtent(IMap* map, IDisplayView* view, ICIMMapDefinition* cimMap) {
    cimMap->SetExtent(view->Extent());
    const auto source = ExtentShapeOf(map);
    const auto shape =
        source ? geometry::MakePolygon(geometry::PathOf(source), source->SpatialReference()) : nullptr;
    if (shape) cimMap->SetExtentShape(shape);
    // Set in both cases, so the flag agrees with whether a shape was stored. ConvertClipping may
    // set it again later.
    cimMap->SetUsesExtentShape(shape != nullptr);
}

// A view without a display or transformation counts as not rotated.
double RotationOf(IDisplayView* view) {
    const auto display = view->ScreenDisplay();
    const auto transformation = display ? display->Transformation() : nullptr;
    return transformation ? transformation->Rotation() : 0;
}

// A map whose time is switched off gets no time display at all.
void ConvertMapTimeSettings(IMap* map, ICIMMapDefinition* cimMap) {
    const auto time = Query<IMapTimeSource>(map);
    const auto display = time && time->TimeEnabled() ? Create<CIMMapTimeDisplay>() : nullptr;
    if (!display) return;
    // The time extent is copied only in this mode; the remaining settings are copied in any mode.
    if (time->TimeExtentMode() == TimeExtentMode::Given) display->SetTimeExtent(time->TimeExtent());
    display->SetCurrentTime(time->CurrentTime());
    display->SetSecondTimeObject(time->SecondTimeObject());
    display->SetThirdTimeObject(time->ThirdTimeObject());
    display->SetFirstInterval(time->FirstInterval());
    display->SetSecondInterval(time->SecondInterval());
    display->SetIntervalUnits(time->IntervalUnits());
    if (const auto options = Query<IMapTimeOptions>(map)) {
        display->SetTimeOptionFlag(options->TimeOptionFlag());
        display->SetTimeOptionValue(options->TimeOptionValue());
    }
    cimMap->SetTimeDisplay(display);
}

// The clip options may hold a copy of a layer in place of the map's own.
Ref<IUnknown> FindSameLayer(IMap* map, IUnknown* wanted) {
    for (const auto& layer : NestedLayersOf(map, IFeatureLayer::kIID)) {
        // A layer matches if it is the same object or has the same data connection names, and the
        // first match wins. With no match the wanted object itself comes back, so the caller can
        // still try to convert it.
        if (IsSameObject(layer, wanted) || CConverterBase::CompareDataConnectionNames(wanted, layer))
            return layer;
    }
    return wanted;
}

// The map's tables have been converted with it; none of them is drawn, so none is clipped.
bool IsTableOf(IMap* map, IUnknown* object) {
    const auto collection = Query<IStandaloneTableCollection>(map);
    return collection && std::ranges::any_of(collection->Tables(),
                                             [&](const auto& table) { return IsSameObject(table, object); });
}

}  // namespace

void MapConverter::ConvertMapProperties(IMap* map, ICIMMapDefinition* cimMap) {
    cimMap->SetName(map->Name());
    ConvertBackground(map, cimMap);
    cimMap->SetDescription(map->Description());
    ConvertSceneLighting(map, cimMap);
    ConvertSceneCamera(map, cimMap);
    Mirel::AssignGeoTransformations(map, cimMap);
    cimMap->SetSpatialReference(UsableSpatialReference(map));

    if (const auto view = Query<IDisplayView>(map)) {
        ConvertExtent(map, view, cimMap);
        // Has to follow ConvertExtent, because the clip rule overrides the extent shape flag set
        // there: a Shape clip turns it off, an Extent clip turns it on.
        if (const auto clip = Query<IMapClipOptions>(map)) ConvertClipping(clip, cimMap);
        cimMap->SetRotation(RotationOf(view));
    }
    if (const auto text = Query<IMapTextSource>(map)) cimMap->SetMapText(text->MapText());
    ConvertLabelEngine(map, cimMap);
    ConvertBookmarks(map, cimMap);
    ConvertMapTimeSettings(map, cimMap);

    cimMap->SetFirstFinalSwitch(true);
    if (const auto source = Query<IMapExtentSource>(map); source && source->UsesServiceLayerIDs()) {
        cimMap->SetUsesServiceLayerIDs(true);
    }
}

void MapConverter::ConvertBackground(IMap* map, ICIMMapDefinition* cimMap) {
    Ref<ICIMColor> color;
    // A map that gives an RGB background is not asked for its frame, even if no colour can be made
    // from it. Without a colour the definition keeps the background it has.
    if (const auto source = Query<IMapBackgroundRGB>(map)) {
        color = ConvertBackgroundColorFromRGB(source);
    } else if (const auto frame = Query<IMapFrameDecoration>(map)) {
        const auto background = Query<IFrameDecoration>(frame->Background());
        const auto symbol = background ? background->FillSymbol() : nullptr;
        if (symbol && CheckBackgroundFill(symbol, map)) color = ConvertBackgroundColorFromSymbol(symbol);
    }
    if (color) cimMap->SetBackgroundColor(color);
}

Ref<ICIMColor> MapConverter::ConvertBackgroundColorFromRGB(IMapBackgroundRGB* source) {
    const auto rgb = source->BackgroundRGB();
    const auto color = rgb ? Create<RgbColor, IColor>() : nullptr;
    if (!color) return nullptr;
    // Packs red into the lowest byte, then green, then blue. Red 1.0, green 0.5 and blue 0 give
    // 255 + 127 * 256 = 32767.
    color->SetRGB(ChannelOf(rgb->Red()) | ChannelOf(rgb->Green()) << 8 | ChannelOf(rgb->Blue()) << 16);
    return Query<ICIMColor>(ConvertAsBackground(color));
}

// Unwraps the converted symbol reference down to its layers. The first fill among them settles the
// result: a solid fill gives its colour, any other kind gives null, and later fills are not
// considered.
Ref<ICIMColor> MapConverter::ConvertBackgroundColorFromSymbol(IFillSymbol* symbol) {
    const auto reference = Query<ICIMSymbolReference>(ConvertAsBackground(symbol));
    const auto converted = reference ? Query<ICIMMultiLayerSymbol>(reference->Symbol()) : nullptr;
    const auto layers = converted ? converted->SymbolLayers() : nullptr;
    if (!layers) return nullptr;
    for (const auto& layer : layers->Items()) {
        if (!Answers<ICIMFill>(layer)) continue;
        const auto solid = Query<ICIMSolidFill>(layer);
        return solid ? solid->Color() : nullptr;
    }
    return nullptr;
}

Ref<IUnknown> MapConverter::ConvertAsBackground(IUnknown* source) {
    const auto converter = FindConverterFor(source);
    if (!converter) return nullptr;
    // Must be in scope before the contexts are shared and until the conversion returns, so that
    // both see the background use.
    const ScopedSymbolUse use(*this, SymbolUse::Background);
    ShareContexts(converter);
    return converter->Convert(m_manager, source, nullptr, {}, m_conversionCode);
}

// A false answer means the frame's background is skipped. The result entry is added only when
// there is no map context object, but the answer is the same either way.
bool MapConverter::CheckBackgroundFill(IFillSymbol* symbol, IMap* map) {
    if (Mirel::IsSupportedBackgroundFillSymbol(symbol)) return true;
    if (!GetMapContextObject()) {
        AddPrepareResult(ResultCode::BackgroundNotSolidFill, map, map, symbol, symbol, nullptr,
                         static_cast<int32_t>(SymbolUse::Background));
    }
    return false;
}

void MapConverter::ConvertClipping(IMapClipOptions* clip, ICIMMapDefinition* cimMap) {
    // The reference is made before the rule is looked up, while the URI is stored only for the
    // rules that use a clip shape.
    const String uri = MapAndSceneUtil::CreateBinaryReferenceForClipShape(clip->ClipGeometry(), m_target);
    const auto rule = std::ranges::find(kClipRules, clip->ClipType(), &ClipRule::type);
    if (rule != std::end(kClipRules)) {
        cimMap->SetClippingMode(rule->mode);
        cimMap->SetUsesExtentShape(rule->usesExtentShape);
        // The other rules write an empty URI, which clears one that may have been set before.
        cimMap->SetClipShapeURI(rule->usesClipShape ? TextView(uri) : TextView());
    }

    const auto border = Query<ISymbolBorder>(clip->ClipBorder());
    if (const auto symbol = border ? border->LineSymbol() : nullptr) {
        Ref<IObjectConverter> converter;
        cimMap->SetClipBorder(ConvertSubObject(symbol, converter));
    }
}

void MapConverter::ConvertLabelEngine(IMap* map, ICIMMapDefinition* cimMap) {
    const auto source = Query<ILabelEngineSource>(map);
    const auto engine = source ? Query<IOverposterBaseProperties>(source->LabelEngine()) : nullptr;
    if (!engine) return;
    // The replacement must come before the copy below, which fills whichever placement properties
    // the definition holds by then. If the advanced object cannot be created, the existing one is
    // filled instead.
    if (Answers<IVardoGeneralProperties>(engine)) {
        const auto advanced = Create<CIMVardoGeneralPlacementProperties, ICIMGeneralPlacementProperties>();
        if (advanced) cimMap->SetGeneralPlacementProperties(advanced);
    }
    if (const auto placement = cimMap->GeneralPlacementProperties()) {
        CopyGeneralPlacementProperties(engine, ConvertColor(engine->Color()), placement);
    }
}

// Lists the URIs of the layers that clipping leaves alone. Call it after the map's layers have
// been converted, since it first looks for results that exist already.
void MapConverter::ConvertClipExcludedLayers(IMap* map, ICIMMapDefinition* cimMap) {
    const auto clip = Query<IMapClipOptions>(map);
    const auto exempt = clip ? clip->ClipExemptLayers() : nullptr;
    const auto uris = exempt ? Create<CIMStringList>() : nullptr;
    if (!uris) return;

    // Taken by value, because the loop may replace it with the map's own layer.
    for (Ref<IUnknown> layer : exempt->Items()) {
        if (IsTableOf(map, layer)) continue;
        // Three attempts in turn: the object's own conversion, that of a matching layer in the
        // map, and at last a conversion made just for this list. The order avoids converting a
        // layer twice.
        if (!FindConvertedObject(layer)) layer = FindSameLayer(map, layer);
        Ref<IUnknown> converted = FindConvertedObject(layer);
        if (!converted) converted = ConvertReferencedLayer(layer);
        const auto definition = Query<ICIMLayerDefinition>(converted);
        if (converted && !definition) continue;  // a table from elsewhere, converted and kept
        // One layer that cannot be converted leaves the others exempt.
        if (!definition) {
            AddPrepareResult(ResultCode::ClipExemptLayerDropped, map, layer);
            continue;
        }
        uris->Add(definition->URI());
    }
    cimMap->SetClipExemptLayers(uris);
}

}  // namespace mapweave
