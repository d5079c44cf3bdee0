#include <algorithm>
#include <set>

#include "com/Format.h"
#include "com/Persistence.h"
#include "model/older/data.h"
#include "model/older/geometry.h"
#include "model/older/packages.stored.h"
#include "model/older/topologies.h"
#include "model/runtime/Behaviour.h"
#include "platform/runtime/Files.h"
#include "platform/xml/Dom.h"

// docs/documents.md shows the form of a schema file.
namespace host {
namespace {

constexpr std::pair<TextView, const CLSID&> kElementClasses[] = {{u"FeatureDataset", CLSID_FeatureDataset},
                                                                 {u"FeatureClass", CLSID_FeatureClass},
                                                                 {u"Table", CLSID_Table},
                                                                 {u"ParcelFabric", CLSID_ParcelFabric}};

// Every fabric is made of these.
constexpr std::pair<TextView, olvanGeometryType> kFabricMembers[] = {
    {u"_Control", olvanGeometryType::Point},
    {u"_Points", olvanGeometryType::Point},
    {u"_LinePoints", olvanGeometryType::Point},
    {u"_Lines", olvanGeometryType::Polyline},
    {u"_Parcels", olvanGeometryType::Polygon}};

int32_t NumberOf(const xml::Node& element, TextView attribute) {
    return Truncate(ParseDouble(element.Attribute(attribute).value_or(u"")).value_or(0));
}

Ref<IDataset> ReadDataset(const xml::Node& element) {
    const auto kind =
        std::ranges::find_if(kElementClasses, [&](const auto& row) { return row.first == element.Name(); });
    const String name = element.Attribute(u"Name").value_or(u"");
    if (kind == std::end(kElementClasses) || name.empty()) return nullptr;
    const auto dataset = Create<IDataset>(kind->second);
    dataset->SetName(name);
    if (const auto features = Query<IFeatureClass>(dataset))
        features->SetShapeType(olvanGeometryType(NumberOf(element, u"ShapeType")));

    const auto table = Query<ITable>(dataset);
    for (const xml::Node& description : table ? element.SelectNodes(u"Field") : std::vector<xml::Node>()) {
        const auto field = Create<Field>();
        field->SetName(description.Attribute(u"Name").value_or(u""));
        field->SetType(FieldType(NumberOf(description, u"Type")));
        field->SetLength(NumberOf(description, u"Length"));
        table->Fields()->Add(field);
    }
    return dataset;
}

// Null for an element that describes no dataset.
Ref<INameMapping> ReadMapping(const xml::Node& element, bool atRoot) {
    const auto dataset = ReadDataset(element);
    const bool branch = dataset && dataset->DatasetType() == DatasetType::FeatureDataset;
    if (!dataset || (branch && !atRoot)) return nullptr;
    const Ref<ISchemaElement> mapped =
        branch ? Create<SchemaFeatureDataset>() : Create<SchemaClass, ISchemaElement>();
    mapped->SetDataset(dataset);

    const auto mapping = Create<NameMapping>();
    mapping->SetSourceName(dataset->Name());
    mapping->SetTargetName(dataset->Name());
    mapping->SetMappedObject(mapped);
    for (const xml::Node& member : branch ? element.Children() : std::vector<xml::Node>()) {
        const auto child = ReadMapping(member, false);
        if (!child) return nullptr;
        mapping->Children()->Add(child);
    }
    return mapping;
}

template <class Visitor>
void ForEachMapping(INameMappingList* mappings, Visitor visit) {
    for (const auto& mapping : mappings->Items()) {
        visit(mapping, String());
        for (const auto& child : mapping->Children()->Items()) visit(child, mapping->TargetName());
    }
}

std::set<String, LessNoCase> NamesIn(IWorkspace* workspace) {
    std::set<String, LessNoCase> names;
    for (const auto& dataset : workspace->Datasets()) {
        if (dataset) names.insert(dataset->Name());
    }
    return names;
}

bool ProposeNames(INameMappingList* mappings, IWorkspace* workspace) {
    const auto present = NamesIn(workspace);
    auto taken = present;
    ForEachMapping(mappings, [&](INameMapping* mapping, TextView) { taken.insert(mapping->SourceName()); });

    bool anyConflict = false;
    ForEachMapping(mappings, [&](INameMapping* mapping, TextView) {
        const bool conflict = present.contains(mapping->SourceName());
        String name = mapping->SourceName();
        for (int32_t number = 1; conflict && !taken.insert(name).second; ++number)
            name = Format(u"%s_%d", mapping->SourceName(), number);
        mapping->SetHasConflict(conflict);
        mapping->SetProposedName(name);
        anyConflict = anyConflict || conflict;
    });
    return anyConflict;
}

class SchemaReading : public model::Stored<ISchemaNameMapper> {
    HRESULT MapNames(TextView path, IWorkspace* workspace, INameMappingList** out,
                     VARIANT_BOOL* hasConflict) override {
        RETURN_IF_FAILED(HandOut(Ref<INameMappingList>(), out));
        if (!workspace) return E_INVALIDARG;
        if (!FileExists(path)) return STG_E_FILENOTFOUND;
        xml::Document schema;
        if (!schema.LoadFile(path) || schema.Root().Name() != u"Schema") return E_FAIL;

        const auto mappings = Create<NameMappingList>();
        for (const xml::Node& element : schema.Root().Children()) {
            const auto mapping = ReadMapping(element, true);
            if (!mapping) return E_FAIL;
            mappings->Add(mapping);
        }
        RETURN_IF_FAILED(HandOut(ProposeNames(mappings, workspace), hasConflict));
        return HandOut(mappings, out);
    }
};

void AddFabricMembers(IDataset* fabric, std::vector<Ref<IDataset>>& datasets) {
    for (const auto& [suffix, shape] : kFabricMembers) {
        const auto member = Create<FabricMemberClass, IDataset>();
        member->SetName(fabric->Name() + String(suffix));
        member->SetFeatureDataset(fabric->FeatureDataset());
        Query<IFeatureClass>(member)->SetShapeType(shape);
        datasets.push_back(member);
    }
}

// A schema file holds no rows, so there is never more to import than the schema.
class SchemaWriting : public model::Stored<ISchemaImport> {
    HRESULT Import(INameMappingList* mappings, IWorkspace* workspace, FlagValue, IUnknown*) override {
        if (!mappings || !workspace) return E_INVALIDARG;
        std::vector<Ref<IDataset>> datasets;
        ForEachMapping(mappings, [&](INameMapping* mapping, TextView container) {
            const auto dataset = CloneOf(mapping->MappedObject()->Dataset());
            dataset->SetName(mapping->TargetName());
            dataset->SetFeatureDataset(container);
            datasets.push_back(dataset);
            if (dataset->DatasetType() == DatasetType::ParcelFabric) AddFabricMembers(dataset, datasets);
        });

        auto taken = NamesIn(workspace);
        for (const auto& dataset : datasets) {
            if (!taken.insert(dataset->Name()).second) return E_FAIL;
        }
        for (const auto& dataset : datasets) RETURN_IF_FAILED(workspace->Adopt(dataset));
        return S_OK;
    }
};

const model::Behaviour<SchemaReading> kSchemaReading;
const model::Behaviour<SchemaWriting> kSchemaWriting;

}  // namespace
}  // namespace host
