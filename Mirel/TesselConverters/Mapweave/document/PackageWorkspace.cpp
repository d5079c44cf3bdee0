/*
 * Imports a package's schema into a workspace and afterwards finds the imported datasets by the
 * names they had in the package. ImportSchema accepts the proposed name wherever a name is in
 * conflict and notes old and new names in two maps, one for classes and one for other datasets.
 * FindName translates through these maps, then searches the feature classes and, failing that, the
 * parcel fabrics and their tables. Without a prior ImportSchema the maps are empty and names are
 * looked up unchanged.
 */
#include "document/PackageWorkspace.h"

#include "com/Creation.h"
#include "model/older/data.h"
#include "model/older/editing.h"
#include "model/older/geometry.h"
#include "model/older/packages.h"

namespace mapweave {
namespace {

struct FabricTable {
    TextView suffix;
    olvanGeometryType shape;
};

constexpr FabricTable kFabricTables[] = {
    {u"Points", olvanGeometryType::Point},     {u"Lines", olvanGeometryType::Polyline},
    {u"LinePoints", olvanGeometryType::Point}, {u"Control", olvanGeometryType::Point},
    {u"Parcels", olvanGeometryType::Polygon},
};

constexpr TextView kShapeColumn = u"Shape";

String Renamed(const std::map<String, String>& renames, const String& name) {
    const auto found = renames.find(name);
    return found == renames.end() ? name : found->second;
}

Ref<IDatasetName> FindAmong(IDatasetNameList* names, TextView wanted) {
    for (int32_t i = 0; names && i < names->Count(); ++i) {
        // The first match wins, and letter case does not count.
        if (const auto name = names->Item(i); name && EqualsNoCase(name->Name(), wanted)) return name;
    }
    return nullptr;
}

// A fabric's tables have no names of their own in the workspace.
Ref<IDatasetName> MakeFabricTableName(IDatasetName* fabric, TextView table, olvanGeometryType shape,
                                      ISQLNameSyntax* syntax) {
    const auto name = Create<FeatureClassName>();
    const auto datasetName = Query<IDatasetName>(name);
    if (!datasetName) return nullptr;
    // A fabric that knows its container passes it on to the table.
    if (const auto contained = Query<IContainedName>(fabric))
        name->PutContainerName(contained->GetContainerName());
    name->SetFeatureType(static_cast<int32_t>(FeatureKind::Simple));
    name->SetShapeFieldName(syntax ? syntax->QualifyColumnName(table, kShapeColumn) : String(kShapeColumn));
    name->SetShapeType(shape);
    datasetName->SetName(table);
    return datasetName;
}

}  // namespace

HRESULT PackageWorkspace::ImportSchema(TextView path, IUnknown* importArgument) {
    const auto mapper = Create<SchemaImportTool>();
    const auto importer = Query<ISchemaImport>(mapper);
    if (!importer) return E_FAIL;
    const auto workspace = Query<IWorkspace>(m_workspace);
    Ref<INameMappingList> mappings;
    VARIANT_BOOL hasConflict = VARIANT_FALSE;
    RETURN_IF_FAILED(mapper->MapNames(path, workspace, mappings.Put(), &hasConflict));
    // The accepted names must be in the mappings before these go to Import.
    if (hasConflict && mappings) BuildRenameMaps(mappings);
    return importer->Import(mappings, workspace, true, importArgument);
}

void PackageWorkspace::BuildRenameMaps(INameMappingList* mappings) {
    for (const auto& mapping : mappings->Items()) {
        // Two levels are visited, the mappings and their direct children. AcceptProposedName takes
        // null, so the mapping needs no test of its own before this call.
        AcceptProposedName(mapping);
        const auto children = mapping ? mapping->Children() : nullptr;
        for (int32_t i = 0; children && i < children->Count(); ++i) AcceptProposedName(children->Item(i));
    }
}

void PackageWorkspace::AcceptProposedName(INameMapping* mapping) {
    if (!mapping || !mapping->HasConflict()) return;
    mapping->SetTargetName(mapping->ProposedName());
    // Classes and datasets are kept apart because a class and a dataset may share an old name and
    // get different new ones. If an old name comes twice, emplace keeps the first entry.
    RenameMap& renames = Answers<ISchemaClass>(mapping->MappedObject()) ? m_classRenames : m_datasetRenames;
    renames.emplace(mapping->SourceName(), mapping->ProposedName());
}

Ref<IName> PackageWorkspace::FindName(const String& dataset, const String& featureClass) const {
    const String container = Renamed(m_datasetRenames, dataset);
    const String member = Renamed(m_classRenames, featureClass);
    const auto name = FindFeatureClassName(container, member);
    return Query<IName>(name ? name : FindFabricTableName(container, member));
}

Ref<IDatasetName> PackageWorkspace::FindFeatureClassName(TextView dataset, TextView featureClass) const {
    if (dataset.empty()) return FindAtRoot(DatasetType::FeatureClass, featureClass);
    const auto container = Query<IFeatureDatasetName>(FindAtRoot(DatasetType::FeatureDataset, dataset));
    return container ? FindAmong(container->GetFeatureClassNames(), Qualified(featureClass)) : nullptr;
}

Ref<IDatasetName> PackageWorkspace::FindFabricTableName(TextView dataset, TextView featureClass) const {
    // With no dataset given, the class name itself is looked up as a feature dataset at the root.
    if (dataset.empty()) return FindAtRoot(DatasetType::FeatureDataset, featureClass);
    const auto container = Query<ISubdatasetNames>(FindAtRoot(DatasetType::FeatureDataset, dataset));
    const auto fabrics = container ? container->GetSubdatasetNames(DatasetType::ParcelFabric) : nullptr;
    for (int32_t i = 0; fabrics && i < fabrics->Count(); ++i) {
        const auto fabric = fabrics->Item(i);
        if (const auto name = fabric ? MatchFabricTable(fabric, featureClass) : nullptr) return name;
    }
    return nullptr;
}

// The fabric itself, or its table that is named FABRIC_SUFFIX, where the fabric may have been renamed.
Ref<IDatasetName> PackageWorkspace::MatchFabricTable(IDatasetName* fabric, TextView featureClass) const {
    if (EqualsNoCase(fabric->Name(), Qualified(featureClass))) return fabric;
    // Where names need no qualification and the fabric Town was renamed to Town_1, the wanted
    // Town_Points is cut at position 5 into Town and _Points and becomes Town_1_Points, which
    // equals the fabric's name plus the suffix. Town_LinePoints also contains Points, but its
    // comparison with Town_1_Points fails, and the loop goes on to LinePoints.
    for (const auto& [suffix, shape] : kFabricTables) {
        const size_t position = featureClass.rfind(suffix);
        // At least one character must precede the separator. Position 0 would also make position -
        // 1 wrap around, as size_t has no negative values.
        if (position == TextView::npos || position <= 1) continue;
        String candidate = Renamed(m_classRenames, String(featureClass.substr(0, position - 1)));
        candidate += featureClass.substr(position - 1);
        const String table = fabric->Name() + u'_' + String(suffix);
        if (EqualsNoCase(Qualified(candidate), table))
            return MakeFabricTableName(fabric, table, shape, Query<ISQLNameSyntax>(m_workspace));
    }
    return nullptr;
}

Ref<IDatasetName> PackageWorkspace::FindAtRoot(DatasetType type, TextView name) const {
    const auto source = Query<IDatasetNameSource>(m_workspace);
    return source ? FindAmong(source->GetDatasetNames(type), Qualified(name)) : nullptr;
}

String PackageWorkspace::Qualified(TextView name) const {
    const auto syntax = Query<ISQLNameSyntax>(m_workspace);
    const auto connection = Query<IConnectionNames>(m_workspace);
    // Unless the workspace offers both interfaces, the name is compared as it stands.
    if (!syntax || !connection) return String(name);
    return syntax->QualifyTableName(connection->DatabaseName(), connection->OwnerName(), name);
}

}  // namespace mapweave
