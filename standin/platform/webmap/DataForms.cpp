/*
 * Turns words and values of the web's JSON into the model's geometry types, fields and times.
 * Constant tables pair each word with its enum value, and FindWord looks them up; the caller
 * decides what an unknown word means. The other helpers build fields and time objects, or adapt
 * names and extents to what the model expects.
 */
#include "platform/webmap/DataForms.h"

#include "com/Numbers.h"
#include "model/older/editing.h"
#include "platform/json/Members.h"
#include "platform/webmap/Words.h"

using webforms::FindWord;
using webforms::Word;

namespace {

constexpr Word<olvanGeometryType> kGeometryTypes[] = {
    {u"point", olvanGeometryType::Point},       {u"multipoint", olvanGeometryType::Multipoint},
    {u"polyline", olvanGeometryType::Polyline}, {u"polygon", olvanGeometryType::Polygon},
    {u"envelope", olvanGeometryType::Envelope},
};

constexpr Word<FieldType> kFieldTypes[] = {
    {u"smallInteger", FieldType::SmallInteger},
    {u"integer", FieldType::Integer},
    {u"single", FieldType::Single},
    {u"double", FieldType::Double},
    {u"text", FieldType::Text},
    {u"date", FieldType::Date},
    {u"objectID", FieldType::ObjectID},
    {u"geometry", FieldType::Geometry},
};

constexpr Word<olvanTimeUnits> kTimeUnits[] = {
    {u"milliseconds", olvanTimeUnits::Milliseconds},
    {u"seconds", olvanTimeUnits::Seconds},
    {u"minutes", olvanTimeUnits::Minutes},
    {u"hours", olvanTimeUnits::Hours},
    {u"days", olvanTimeUnits::Days},
    {u"weeks", olvanTimeUnits::Weeks},
    {u"months", olvanTimeUnits::Months},
    {u"years", olvanTimeUnits::Years},
    {u"decades", olvanTimeUnits::Decades},
    {u"centuries", olvanTimeUnits::Centuries},
};

}  // namespace

olvanGeometryType JSONDeserializerGdbImpl::ToGeometryType(TextView text) {
    return FindWord(kGeometryTypes, text).value_or(olvanGeometryType::None);
}

// One bad element rejects the whole list: the fields are gathered in `read` and handed over only
// at the end, so on failure `fields` is null and not half filled.
HRESULT JSONDeserializerGdbImpl::ToFields(IJSONArray* json, Ref<IFields>& fields) {
    fields = nullptr;
    const auto read = Create<Fields>();
    for (const auto& element : json::ObjectsOf(json)) {
        const String name = json::TextOf(element, u"name");
        const auto type = FindWord(kFieldTypes, json::TextOf(element, u"type"));
        if (name.empty() || !type) return E_INVALIDARG;
        // A missing length becomes 0, which CreateField takes as no length and leaves the field's
        // own default.
        const auto field =
            GdbCoreUtil::CreateField(name, *type, json::LongOf(element, u"length").value_or(0));
        if (const auto editable = json::FlagOf(element, u"editable")) field->SetEditable(*editable);
        read->Add(field);
    }
    fields = read;
    return S_OK;
}

Ref<IField> GdbCoreUtil::CreateField(TextView name, FieldType type, int32_t length) {
    // A geometry column needs the ShapeField class; the type is set on either class.
    const auto field = type == FieldType::Geometry ? Create<ShapeField>() : Create<Field>();
    field->SetName(name);
    field->SetType(type);
    if (length > 0) field->SetLength(length);
    return field;
}

// FindField gives a negative index for an unknown name, which must not reach Item.
String GdbCoreUtil::FieldNameIn(ITable* table, TextView name) {
    const int32_t index = table->FindField(name);
    return index < 0 ? String() : table->Fields()->Item(index)->Name();
}

void DataCoreUtil::AddDelimitersToIdentifier(ISQLSyntax* syntax, String& identifier) {
    const String quote = syntax ? syntax->IdentifierQuote() : String();
    // A quote inside the name is doubled so that it does not end the identifier: with " as the
    // quote, a"b becomes "a""b". An empty quote leaves the name as it is.
    if (!quote.empty()) identifier = quote + ReplaceAll(identifier, quote, quote + quote) + quote;
}

olvanTimeUnits TesselTimeHelpers::ConvertXMLStringToTimeUnits(TextView text) {
    return FindWord(kTimeUnits, text).value_or(olvanTimeUnits::Unknown);
}

Ref<ITimePoint> TesselTimeHelpers::CreateTimePoint(double date) {
    const auto point = Create<TimePoint>();
    point->SetDate(date);
    return point;
}

Ref<ITimeRange> TesselTimeHelpers::CreateTimeRange(double start, double end) {
    const auto range = Create<TimeRange>();
    range->SetStart(CreateTimePoint(start));
    range->SetEnd(CreateTimePoint(end));
    return range;
}

// Leaves an extent alone that has no heights; otherwise it turns them off and overwrites both
// bounds with NaN, so that no old height stays behind.
void JSONDeserializerTessel::ClearnBookmarkExtent(IEnvelope* extent) {
    const auto heights = Query<IZAware>(extent);
    if (!heights || !heights->ZAware()) return;
    heights->SetZAware(false);
    extent->SetZMin(kNaN);
    extent->SetZMax(kNaN);
}
