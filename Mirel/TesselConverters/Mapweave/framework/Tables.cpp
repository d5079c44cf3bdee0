/*
 * Copies the fields and relates of an older table into a CIM display table definition.
 * ConvertFieldDescriptions compares the displayed order and visibility with the plain field list
 * and writes descriptions only where they differ or visibility is unknown. CopySourcePartToCIM
 * turns relationship classes into CIM relates. Both create the receiving list when the table has
 * none and otherwise add to the one it has.
 */
#include "com/Creation.h"
#include "framework/ConverterBase.h"
#include "model/cim/data.h"
#include "model/older/data.h"
#include "platform/mapping/NumberFormats.h"

namespace mapweave {
namespace {

constexpr int32_t kRelateRole = 2;

// Names are compared position by position without regard to case: fields A, B, C displayed as A,
// C, B differ at index 1. A missing list or another count gives false, so after true the caller
// can use the displayed list with the same indexes.
bool FieldNamesDiffer(ILayerFieldList* fields, IFieldInfoList* displayed) {
    if (!displayed || displayed->Count() != fields->FieldCount()) return false;
    for (int32_t i = 0; i < displayed->Count(); ++i) {
        const auto field = fields->GetField(i);
        const auto info = displayed->Item(i);
        if (field && info && !EqualsNoCase(field->Name(), info->FieldName())) return true;
    }
    return false;
}

bool IsKnownToShowAllFields(ILayerFieldList* fields) {
    const auto flags = Query<IFieldFlags>(fields);
    // False also covers the unknown case: without IFieldFlags the caller cannot rely on all fields
    // being shown and writes the descriptions.
    if (!flags) return false;
    for (int32_t i = 0; i < fields->FieldCount(); ++i) {
        if (!flags->IsFieldVisible(i)) return false;
    }
    return true;
}

// An object ID is shown as a plain whole number.
Ref<ICIMNumberFormat> NumberFormatFor(IField* field, IFieldInfo* info) {
    // A format set on the field comes first, even for an object ID. Other fields without one get
    // null, and Describe then leaves the number format unset.
    if (const auto format = info->NumberFormat()) return Mirel::GetCIMNumberFormat(format);
    const auto plain = field->Type() == FieldType::ObjectID ? Create<CIMNumericFormat>() : nullptr;
    if (!plain) return nullptr;
    plain->SetRoundingKind(RoundingKind::DecimalPlaces);
    plain->SetRoundingValue(0);
    plain->SetAlignmentWidth(0);
    return plain;
}

HRESULT Describe(IField* field, IFieldInfo* info, IFieldDisplayInfo* display,
                 ICIMFieldDescriptionList* list) {
    const auto description = Create<CIMFieldDescription>();
    if (!field || !description) return E_FAIL;
    // Starts as true so that a getter that fails without writing a value leaves the field shown.
    VARIANT_BOOL visible = VARIANT_TRUE;
    display->get_Visible(&visible);

    description->SetAlias(info->Alias());
    description->SetFieldName(field->Name());
    description->SetDescription(display->Description());
    if (const auto format = NumberFormatFor(field, info)) description->SetNumberFormat(format);
    description->SetVisible(visible);
    description->SetHighlighted(info->Highlighted());
    description->SetReadOnly(display->ReadOnly());
    return list->Add(description);
}

Ref<ICIMRelate> BuildCIMRelate(CConverterBase& converter, IRelationshipClass* source) {
    const auto relate = source ? Create<CIMRelate>() : nullptr;
    if (!relate) return nullptr;
    const auto related = source->RelatedTable();
    Ref<ICIMDataConnection> connection;
    // A relate whose data connection cannot be made is kept without it; the keys, cardinality and
    // name are still written.
    if (SUCCEEDED(converter.GetFeatureDataConnection(related, nullptr, connection)))
        relate->SetDataConnection(connection);
    relate->SetForeignKey(source->ForeignKey());
    relate->SetPrimaryKey(source->PrimaryKey());
    relate->SetCardinality(source->Cardinality());
    const auto dataset = Query<IDataset>(related);
    relate->SetName(dataset ? dataset->Name() : String());
    return relate;
}

}  // namespace

// Descriptions are only needed where the fields are not simply all shown in their own order.
HRESULT CConverterBase::ConvertFieldDescriptions(IUnknown* source, IUnknown* cimTable) {
    const auto fields = Query<ILayerFieldList>(source);
    const auto table = Query<ICIMDisplayTableDefinition>(cimTable);
    if (!fields || !table) return E_INVALIDARG;
    if (!table->FieldDescriptions()) table->SetFieldDescriptions(Create<CIMFieldDescriptionList>());
    // Read back from the table, so that a list that could not be created or was not accepted shows
    // up as null.
    const auto descriptions = table->FieldDescriptions();
    if (!descriptions) return E_FAIL;

    const auto displaySource = Query<IDisplayFieldSource>(source);
    const auto displayed = displaySource ? displaySource->DisplayedFields() : nullptr;
    const bool reordered = FieldNamesDiffer(fields, displayed);
    // A different order is described even when every field is visible, since the order would
    // otherwise be lost.
    if (!reordered && IsKnownToShowAllFields(fields)) return S_OK;

    for (int32_t i = 0; i < fields->FieldCount(); ++i) {
        // When reordered, i counts positions in the displayed list, so the field has to be found
        // by name; otherwise i serves both. With fields A, B, C displayed as A, C, B, index 1
        // takes the info of C and FindField leads to field 2.
        const auto info = reordered ? displayed->Item(i) : fields->GetFieldInfo(i);
        const auto display = Query<IFieldDisplayInfo>(info);
        // Only an info without display properties is skipped. A failed lookup or description ends
        // the conversion, and the descriptions added before it stay in the table.
        if (!display) continue;
        Ref<IField> field;
        RETURN_IF_FAILED(fields->GetField(reordered ? fields->FindField(info->FieldName()) : i, field.Put()));
        RETURN_IF_FAILED(Describe(field, info, display, descriptions));
    }
    return S_OK;
}

Ref<ICIMTablePart> CConverterBase::CreateDefaultCIMPart(IUnknown* cimTable) {
    const auto table = Query<ICIMDisplayTableDefinition>(cimTable);
    if (!table) return nullptr;
    // A part that the table already has is returned as it is, so existing relates are kept.
    if (!table->Relates()) table->SetRelates(Create<CIMTablePart>());
    return table->Relates();
}

HRESULT CConverterBase::CopySourcePartToCIM(IUnknown* source, IUnknown* cimTable) {
    const auto display = Query<IDisplayTable>(source);
    if (!display || !cimTable) return E_INVALIDARG;
    // A source that cannot hold relates is no error: S_OK, and no part is created.
    const auto collection = Query<IRelateCollection>(source);
    if (!collection) return S_OK;
    const auto part = CreateDefaultCIMPart(cimTable);
    if (!part) return E_FAIL;

    const auto relates =
        collection->GetRelatesOf(Query<IRelateOwner>(display->DisplayedTable()), kRelateRole);
    // S_FALSE tells a missing list of relates from an empty one, which gives S_OK. The part has
    // been created by now in either case.
    if (!relates) return S_FALSE;
    for (const auto& relate : relates->Items()) {
        // A relate that cannot be built is left out, and the others are still copied.
        if (const auto converted = BuildCIMRelate(*this, relate)) part->Add(converted);
    }
    return S_OK;
}

}  // namespace mapweave
