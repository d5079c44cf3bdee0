/*
 * Helpers through which the steps of a feature collection agree on field names, on the values that
 * stand for override symbols, and on which fields to leave out. They keep no state of their own: a
 * result follows from the arguments, so separate steps get the same override values as long as the
 * renderer's values have not changed in between.
 */
#include "webmap/FeatureCollectionContext.h"

#include <algorithm>
#include <cmath>

#include "com/Format.h"
#include "com/Persistence.h"
#include "model/older/editing.h"
#include "model/older/layers.h"
#include "platform/webmap/DataForms.h"
#include "platform/webmap/RendererFields.h"
#include "webmap/JsonAccess.h"

namespace mapweave {
namespace {

// The two member pointers choose the direction. Case is ignored and the first match wins: with "a
// b" renamed to "a_b", the given name "A B" yields "a_b".
String Translate(const std::vector<FieldRename>& renames, TextView name, String FieldRename::*from,
                 String FieldRename::*to) {
    const auto found =
        std::ranges::find_if(renames, [&](const auto& rename) { return EqualsNoCase(rename.*from, name); });
    return found == renames.end() ? String(name) : (*found).*to;
}

// For a shape field named Shape and an extension E, both ShapeE and E(Shape) match, whatever their
// case.
bool IsDerivedFromShape(TextView name, TextView shape) {
    return std::ranges::any_of(GdbCoreUtil::c_shapeAttributeExtensions, [&](TextView extension) {
        return EqualsNoCase(name, Format(u"%s%s", shape, extension)) ||
               EqualsNoCase(name, Format(u"%s(%s)", extension, shape));
    });
}

}  // namespace

String FindRenamedField(const std::vector<FieldRename>& renames, TextView given) {
    return Translate(renames, given, &FieldRename::given, &FieldRename::validated);
}

String FindGivenField(const std::vector<FieldRename>& renames, TextView validated) {
    return Translate(renames, validated, &FieldRename::validated, &FieldRename::given);
}

void RenameRendererFields(IFeatureRenderer* renderer, const std::vector<FieldRename>& renames) {
    webforms::ReplaceRendererFields(renderer,
                                    [&](const String& name) { return FindRenamedField(renames, name); });
}

std::vector<int32_t> OverrideNumbers(IFeatureRenderer* renderer, size_t count) {
    const auto unique = Query<IUniqueValueRenderer>(renderer);
    // A renderer of another kind has no values, so its numbers start at 0.
    const auto values = unique ? unique->GetValues()->Items() : std::vector<String>();
    std::set<double> held;
    for (const String& value : values) {
        // Values are compared as numbers, so "3" and "3.0" both block 3. NaN is kept out because
        // it has no place in the order of a set.
        if (const auto number = ParseDouble(value); number && !std::isnan(*number)) held.insert(*number);
    }
    std::vector<int32_t> numbers;
    // With the values 0, 2 and 5 and a count of 3, the search starts at 3, skips 5 and gives 3, 4
    // and 6. Values that are not numbers block nothing but still move the start.
    for (auto next = static_cast<int32_t>(values.size()); numbers.size() < count; ++next) {
        if (!held.contains(next)) numbers.push_back(next);
    }
    return numbers;
}

String OverrideText(size_t index) {
    return Format(u"Override %d", index + 1);
}

olvanGeometryType CollectionGeometryType(IJSONObject* layer) {
    const auto type =
        JSONDeserializerGdbImpl::ToGeometryType(GetJSONStringByPath(layer, u"layerDefinition.geometryType"));
    return type == olvanGeometryType::Envelope ? olvanGeometryType::Polygon : type;
}

bool IsSkippedField(IField* field, TextView shapeFieldName) {
    // A missing field counts as skipped. OBJECTID is also matched by name, for a field that has
    // this name but another type.
    return !field || field->Type() == FieldType::ObjectID || field->Type() == FieldType::Geometry ||
           !field->Editable() || EqualsNoCase(field->Name(), u"OBJECTID") ||
           IsDerivedFromShape(field->Name(), shapeFieldName);
}

bool IsInMemoryWorkspace(IWorkspace* workspace) {
    const auto name = workspace ? workspace->WorkspaceName() : nullptr;
    return name && ClassIDOf(name->Factory()) == CLSID_InMemoryWorkspaceFactory;
}

HRESULT AddToDefinitionQuery(IUnknown* layer, TextView clause) {
    const auto query = Query<ILayerDefinitionQuery>(layer);
    if (!query) return E_NOINTERFACE;
    const String earlier = query->DefinitionQuery();
    // The brackets keep an OR in the earlier query together: "a = 1 OR b = 2" narrowed by "c = 3"
    // becomes "(a = 1 OR b = 2) AND (c = 3)". Without them the AND would bind to b alone.
    return query->SetDefinitionQuery(earlier.empty() ? String(clause)
                                                     : Format(u"(%s) AND (%s)", earlier, clause));
}

}  // namespace mapweave
