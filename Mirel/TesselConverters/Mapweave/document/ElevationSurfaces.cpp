/*
 * Builds the elevation surfaces of a converted map from the settings of its older layers.
 * ConvertElevationSurfaces puts in the ground surface, flattens the layer groups and sends each
 * layer down one of two paths, by its globe or its scene extension. Both share a SurfaceWalk,
 * which holds the surface list, the map's exaggeration, the connection keys already used and the
 * next surface number. Ground sources gather on the one ground surface, while any other new
 * connection gets a surface of its own.
 */
#include "com/Format.h"
#include "document/MapConverter.h"
#include "framework/Resources.h"
#include "model/cim/data.h"
#include "model/cim/elevation.h"
#include "model/core/xml.h"
#include "model/older/layers.h"
#include "model/older/rasters.h"
#include "model/older/scenes.h"
#include "model/older/surfaces.h"
#include "platform/mapping/Colors.h"
#include "platform/mapping/Identifiers.h"
#include "platform/mapping/Maps.h"
#include "platform/mapping/Units.h"
#include "strings/documents.h"

namespace mapweave {
namespace {

// Of a globe's extension it marks elevation data, of a scene's a layer that is draped on a surface.
constexpr int32_t kSurfaceExtensionKind = 1;

// A surface whose source comes from this workspace factory gets its surface flag.
constexpr auto kFlaggedFactory = static_cast<WorkspaceKind>(14);

// Factors are compared as text with four decimals, which absorbs small differences: 0.3048006 and
// 0.3048 both give "0.3048" and count as the same.
String FactorText(double factor) {
    return Format(u"%.4f", factor);
}

Ref<ICIMColor> GroundColor() {
    return Mirel::CreateRGBColor(255, 255, 255, 0);
}

// The source list is created together with the surface, and without either there is no surface.
// Callers can therefore add to the list without testing it.
Ref<ICIMElevationSurface> MakeSurface(SurfaceKind kind, TextView name, TextView id) {
    const auto surface = Create<CIMElevationSurface>();
    const auto sources = Create<CIMElevationSourceList>();
    if (!surface || !sources) return nullptr;
    surface->SetElevationSources(sources);
    surface->SetSurfaceKind(kind);
    surface->SetSurfaceID(id);
    surface->SetName(name);
    return surface;
}

// The random ID holds only while the ground has no source; AddGroundSource replaces it with a hash
// of the connections.
void AddGroundSurface(ICIMElevationSurfaceList* surfaces) {
    const auto ground = MakeSurface(SurfaceKind::Ground, LoadText(strings::GroundName),
                                    RepositoryUtil::CreateGUIDString(true));
    if (!ground) return;
    ground->SetVerticalExaggeration(1);
    ground->SetColor(GroundColor());
    surfaces->Add(ground);
}

// Two factors of `factorLayer` name a unit by themselves; otherwise it is that of `unitLayer`.
Ref<IUnit> SourceUnit(IUnknown* factorLayer, IUnknown* unitLayer) {
    // Zero, if it stays, becomes "0.0000", which matches neither factor, so the unit of the other
    // layer is asked for.
    double factor = 0;
    CConverterBase::GetLayerElevationValue(factorLayer, factor);
    if (FactorText(factor) == u"0.3048") return UnitUtil::CreateUnitFromCode(UnitUtil::kFootCode);
    // A metre has about 3.281 feet. Such a factor skips the question to the layer and ends in
    // metres, as does a layer that names no unit.
    const auto unit =
        FactorText(factor) == u"3.2810" ? nullptr : CConverterBase::GetLayerElevationUnit(unitLayer);
    return unit ? Ref<IUnit>(unit) : UnitUtil::CreateUnitFromCode(UnitUtil::kMeterCode);
}

// Null without a connection, and for one whose key is among `keys`, which it then joins.
Ref<ICIMElevationSource> MakeNewSource(ICIMDataConnection* connection, std::set<String>& keys, bool visible,
                                       IUnit* unit) {
    const auto serializer = connection ? Create<ObjectSerializer>() : nullptr;
    // The key is the serialized connection, so two layers that read the same data count as one
    // even when their connection objects differ. A false `second` means that the key was there
    // before.
    if (!serializer || !keys.insert(serializer->SaveToString(connection)).second) return nullptr;
    const auto source = Create<CIMElevationSource>();
    if (!source) return nullptr;
    source->SetVisible(visible);
    source->SetDataConnection(connection);
    source->SetUnit(unit);
    return source;
}

// A layer factor that only converts the source's unit exaggerates nothing.
double Exaggeration(double mapExaggeration, IUnit* unit, double layerFactor) {
    // A map exaggeration other than 1 wins over any layer factor. With 1, a unit factor of 0.3048
    // and a layer factor of 0.3048 give 1.0, since the layer only converts feet, while a layer
    // factor of 2 stays 2.
    if (mapExaggeration != 1.0) return mapExaggeration;
    return FactorText(unit ? unit->ConversionFactor() : 0) == FactorText(layerFactor) ? 1.0 : layerFactor;
}

// Reads the first source without a check, so it may be called only for a surface that already has
// one, as those from AddSurface do.
void FlagByFactory(ICIMElevationSurface* surface) {
    const auto connection =
        Query<ICIMStandardDataConnection>(surface->ElevationSources()->Item(0)->DataConnection());
    if (connection && connection->WorkspaceFactory() == kFlaggedFactory) surface->SetSurfaceFlag(true);
}

Ref<IGlobeLayerExtension> GlobeExtensionOf(ILayer* layer) {
    return Query<IGlobeLayerExtension>(CConverterBase::FindLayerExtensions(layer).globe);
}

Ref<IElevationProperties> ElevationPropertiesOf(ILayer* layer) {
    const auto extension = GlobeExtensionOf(layer);
    return extension ? extension->ElevationProperties() : nullptr;
}

// The members of a group come before the group; terrains are left out.
void ListContributors(const std::vector<Ref<ILayer>>& layers, std::vector<Ref<ILayer>>& contributors) {
    // Groups nested deeper than the limit are left out without an error, which keeps the recursion
    // bounded.
    const Nesting level(ConversionDepth(), limits::kConversionDepth);
    if (level.TooDeep()) return;
    for (const auto& layer : layers) {
        if (!layer || Answers<ITerrainLayer>(layer)) continue;
        // Only true group layers are opened; any other composite layer is listed as a single
        // contributor.
        const auto group = Answers<IGroupLayer>(layer) ? Query<ICompositeLayer>(layer) : nullptr;
        if (group) ListContributors(group->Layers(), contributors);
        contributors.push_back(layer);
    }
}

}  // namespace

void MapConverter::ConvertElevationSurfaces(IMap* map, ICIMMapDefinition* cimMap) {
    const auto surfaces = cimMap->ElevationSurfaces();
    if (!surfaces) return;
    // AddGroundSource looks for the ground at index 0, so it has to be added before any other
    // surface.
    AddGroundSurface(surfaces);

    const auto scene = Query<IScene>(map);
    SurfaceWalk walk{surfaces, scene ? scene->ExaggerationFactor() : 1.0};
    std::vector<Ref<ILayer>> layers;
    ListContributors(ContentLayersOf(map), layers);
    for (const auto& layer : layers) {
        // A map that answers to this takes the globe path even if it is a scene too. A map that is
        // neither keeps the ground surface alone.
        if (Answers<ILayerSource>(map)) {
            AddLayerElevationSources(layer, walk);
        } else if (scene) {
            AddLayerBaseSurface(layer, walk);
        }
    }
    // This goes over the whole map and so has to wait until the last source is in place.
    MapAndSceneUtil::UpdateAllElevationSourceNameAndIDs(cimMap);
}

void MapConverter::AddLayerElevationSources(ILayer* layer, SurfaceWalk& walk) {
    const auto properties = ElevationPropertiesOf(layer);
    if (!properties) return;
    const ElevationKind kind = properties->ElevationKind();
    // The extension needs no null test here, because the properties were taken from it.
    if (kind == ElevationKind::Ground && GlobeExtensionOf(layer)->ExtensionKind() == kSurfaceExtensionKind) {
        AddGroundSource(layer, properties->ElevationFactor(), walk);
    } else if (kind == ElevationKind::OwnSurface && !Answers<IFeatureLayer>(layer)) {
        // The layer serves as its own surface, except for feature layers, which are passed over.
        AddLayerSurface(layer, layer, walk);
    } else if (kind == ElevationKind::OtherLayer && properties->SurfaceLayer()) {
        if (const auto surface = AddLayerSurface(layer, properties->SurfaceLayer(), walk))
            FlagByFactory(surface);
    }
}

void MapConverter::AddGroundSource(ILayer* layer, double factor, SurfaceWalk& walk) {
    const auto ground = walk.surfaces->Item(0);
    if (!ground || ground->SurfaceKind() != SurfaceKind::Ground) return;
    Ref<ICIMDataConnection> connection;
    GetDataConnectionForSource(layer, connection);
    // The ground has its own set of keys, so data already used for a custom surface can still
    // serve the ground, and the reverse.
    const auto source =
        MakeNewSource(connection, walk.groundKeys, layer->Visible(), SourceUnit(layer, layer));
    if (!source) return;
    ground->ElevationSources()->Add(source);
    // Set anew with each source, so the one added last decides.
    ground->SetVerticalExaggeration(Exaggeration(walk.mapExaggeration, source->Unit(), factor));

    const auto connections = Create<CIMDataConnectionList>();
    if (!connections) return;
    // The ID is a hash over the connections of all sources, so it has to be computed again after
    // each one is added. The list is built for that alone.
    for (const auto& each : ground->ElevationSources()->Items()) connections->Add(each->DataConnection());
    ground->SetSurfaceID(Mirel::GenerateHashFromObject(connections));
    ground->SetColor(GroundColor());
}

// The layer gives the visibility and the factor that may name the unit; the surface layer gives
// the connection, the fallback unit and the exaggeration. They are the same object when a layer is
// its own surface. Null also means that the connection already has a surface, which then keeps its
// first settings.
Ref<ICIMElevationSurface> MapConverter::AddLayerSurface(ILayer* layer, ILayer* surfaceLayer,
                                                        SurfaceWalk& walk) {
    Ref<ICIMDataConnection> connection;
    GetDataConnectionForSource(surfaceLayer, connection);
    const auto unit = SourceUnit(layer, surfaceLayer);
    const auto surface =
        AddSurface(MakeNewSource(connection, walk.surfaceKeys, layer->Visible(), unit), walk);
    if (!surface) return nullptr;
    const auto properties = ElevationPropertiesOf(surfaceLayer);
    const double factor = properties ? properties->ElevationFactor() : 1.0;
    surface->SetVerticalExaggeration(Exaggeration(walk.mapExaggeration, unit, factor));
    return surface;
}

void MapConverter::AddLayerBaseSurface(ILayer* layer, SurfaceWalk& walk) {
    const auto extension = Query<ISurfaceLayerExtension>(FindLayerExtensions(layer).scene);
    if (!extension || extension->ExtensionKind() != kSurfaceExtensionKind) return;
    const auto base = extension->BaseSurface();
    if (!base) return;

    Ref<ICIMDataConnection> connection;
    GetDatasetDataConnection(base, connection);
    const auto raster = Query<IRasterDataLayer>(base);
    // For a raster layer the raster itself is asked for the unit, not the layer around it.
    const auto unit = SourceUnit(layer, raster ? Ref<IUnknown>(raster->Raster()) : base);
    const auto surface = AddSurface(MakeNewSource(connection, walk.surfaceKeys, true, unit), walk);
    if (!surface) return;
    // FlagByFactory can only raise this flag, so it has to come after this line, which may also
    // clear it.
    surface->SetSurfaceFlag(extension->SurfaceOption());
    surface->SetVerticalExaggeration(walk.mapExaggeration);
    FlagByFactory(surface);
}

Ref<ICIMElevationSurface> MapConverter::AddSurface(ICIMElevationSource* source, SurfaceWalk& walk) {
    // A missing or repeated connection arrives here as a null source. Leaving before the number is
    // drawn keeps such layers from using one up.
    if (!source) return nullptr;
    const String name = Format(u"%s %d", LoadText(strings::SurfaceName), walk.nextSurfaceNumber++);
    // The ID depends on the connection alone, so the same data gets the same ID whatever the
    // surface's number.
    const auto surface =
        MakeSurface(SurfaceKind::Custom, name, Mirel::GenerateHashFromObject(source->DataConnection()));
    if (!surface) return nullptr;
    surface->ElevationSources()->Add(source);
    walk.surfaces->Add(surface);
    return surface;
}

}  // namespace mapweave
