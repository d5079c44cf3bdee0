#include <algorithm>

#include "com/Limits.h"
#include "host/data/Workspaces.h"
#include "model/older/editing.h"
#include "model/older/features.h"
#include "model/older/web_content.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/geometry/Objects.h"
#include "platform/net/Http.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/webmap/DataForms.h"

// Files of comma-separated values as tables, and tables as points.
namespace host {
namespace {

using Row = std::vector<String>;

// Empty lines are left out. Between quotes, commas and line ends are text and two quotes stand for one. Each
// row is paid for from the budget of downloads once it ends, the first with the names, for its values and its
// point; from the first row that does not fit on, the rows are left out, and so are the fields past
// limits::kCsvFields.
std::vector<Row> ParseRows(TextView text, net::DownloadBudget& budget) {
    std::vector<Row> rows;
    Row row(1);
    String spilled;  // a value past the last field
    bool quoted = false, blank = true, overflowed = false, leftOut = false;
    const auto paid = [&] {
        if (row != Row(1)) {
            if (!budget.SpendBytes((row.size() + 1) * limits::kCsvValuePrice)) return false;
            rows.push_back(std::exchange(row, Row(1)));
        }
        spilled.clear();
        blank = true;
        overflowed = false;
        return true;
    };
    for (size_t i = text.starts_with(u'\uFEFF') ? 1 : 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        String& value = overflowed ? spilled : row.back();
        if (c == u'"' && quoted && text.substr(i + 1).starts_with(u'"')) {
            value += text[i++];
            blank = false;
        } else if (c == u'"' && (quoted || blank)) {
            quoted = !quoted;
        } else if (!quoted && c == u',') {
            overflowed = overflowed || row.size() == limits::kCsvFields;
            leftOut = leftOut || overflowed;
            if (overflowed) {
                spilled.clear();
            } else {
                row.emplace_back();
            }
            blank = true;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (!paid()) return rows;
        } else {
            value += c;
            // Only white space before a quote leaves the value unquoted.
            blank = blank && Trim(TextView(&c, 1)).empty();
        }
    }
    paid();
    if (leftOut) budget.NoteLeftOut();
    return rows;
}

// A column holds numbers when each of its cells is one or is blank.
Ref<ITable> TableOf(const std::vector<Row>& rows) {
    const Row& names = rows.front();
    const auto records = std::span(rows).subspan(1);
    std::vector<bool> numeric(names.size(), true);
    for (const Row& row : records) {
        for (size_t i = 0; i < std::min(row.size(), names.size()); ++i)
            numeric[i] = numeric[i] && (Trim(row[i]).empty() || ParseDouble(row[i]));
    }

    const auto table = Create<TextTable>();
    for (size_t i = 0; i < names.size(); ++i)
        table->Fields()->Add(
            GdbCoreUtil::CreateField(Trim(names[i]), numeric[i] ? FieldType::Double : FieldType::Text));
    for (const Row& row : records) {
        Dictionary values;
        for (size_t i = 0; i < std::min(row.size(), names.size()); ++i) {
            if (Trim(row[i]).empty()) continue;
            values.emplace_back(Trim(names[i]), numeric[i] ? Variant(*ParseDouble(row[i])) : Variant(row[i]));
        }
        const auto record = Create<Feature, IEditableFeature>();
        record->SetAttributes(values);
        Query<IFeatureStore>(table)->AddFeature(Query<IFeature>(record));
    }
    return table;
}

// A file is read once for as long as its workspace lives, however often its table is opened.
class FilesAsTables : public model::Stored<IWorkspace> {
    HRESULT FindDataset(TextView name, IDataset** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IDataset>(), out));
        for (const auto& read : Datasets()) {
            if (read && read->Name() == name) return HandOut(read, out);
        }
        const auto workspace = WorkspaceName();
        Bytes content;
        if (!workspace || FileNameOf(name) != name ||
            FAILED(ReadFile(JoinPath(workspace->PathName(), name), content)))
            return S_FALSE;
        const auto rows = ParseRows(FromUtf8(AsChars(content)), *net::CurrentDownloadBudget());
        if (rows.empty()) return S_FALSE;

        const auto dataset = Query<IDataset>(TableOf(rows));
        dataset->SetName(name);
        dataset->SetWorkspaceName(workspace);
        dataset->SetWorkspace(this);
        RETURN_IF_FAILED(AddDataset(dataset));
        return HandOut(dataset, out);
    }
};

HRESULT CheckCoordinateField(ITable* table, TextView name) {
    const auto field = table->Fields()->Item(table->FindField(name));
    if (!field) return kCoordinateFieldMissing;
    return field->Type() == FieldType::Text ? kCoordinateFieldNotNumeric : S_OK;
}

std::optional<double> NumberIn(const Dictionary& values, TextView field) {
    for (const auto& [name, value] : values) {
        if (EqualsNoCase(name, field)) return value.ToDouble();
    }
    return std::nullopt;
}

class PointsOfTable : public model::Stored<IName> {
    HRESULT Open(IUnknown** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IUnknown>(), out));
        IPointEventSourceName* source = As<IPointEventSourceName>();
        const auto fields = source->EventFields();
        const auto table = Query<ITable>(source->TableName() ? source->TableName()->Open() : nullptr);
        const auto rows = Query<IFeatureStore>(table);
        if (!rows || !fields) return E_FAIL;
        RETURN_IF_FAILED(CheckCoordinateField(table, fields->XFieldName()));
        RETURN_IF_FAILED(CheckCoordinateField(table, fields->YFieldName()));

        const auto points = Query<IEditableFeatureClass>(
            NewTransientFeatureClass(StemOf(Query<IDataset>(table)->Name()), olvanGeometryType::Point,
                                     source->SpatialReference(), table->Fields()));
        for (const auto& row : rows->Features()) {
            const Dictionary values = Query<IEditableFeature>(row)->Attributes();
            const auto x = NumberIn(values, fields->XFieldName());
            const auto y = NumberIn(values, fields->YFieldName());
            const auto feature = points->CreateFeature();
            if (x && y) feature->SetShape(geometry::MakePoint({*x, *y}));
            Query<IEditableFeature>(feature)->SetAttributes(values);
            RETURN_IF_FAILED(Query<IEditableFeature>(feature)->Store());
        }
        return HandOut(points, out);
    }
};

const model::Behaviour<FilesAsTables, TextWorkspace> kFilesAsTables;
const model::Behaviour<PointsOfTable, PointEventSourceName> kPointsOfTable;

}  // namespace
}  // namespace host
