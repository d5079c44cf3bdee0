#include <algorithm>

#include "com/Creation.h"
#include "com/Persistence.h"
#include "model/older/data.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/json/JsonValues.h"

namespace host {
namespace {

class DatasetOperations : public model::Stored<IDataset> {
    HRESULT get_FullName(IName** out) override {
        const auto name = As<IFeatureClass>() ? NewFeatureClassName() : Create<DatasetName>();
        name->SetName(Name());
        name->SetDatasetType(DatasetType());
        name->SetFeatureDataset(FeatureDataset());
        name->SetWorkspaceName(WorkspaceName());
        return HandOut(Query<IName>(name), out);
    }

    HRESULT Copy(TextView name, IWorkspace* workspace, IDataset** out) override {
        RETURN_IF_FAILED(HandOut(Ref<IDataset>(), out));
        if (!workspace || name.empty()) return E_INVALIDARG;
        const auto copy = CanCopy() ? CloneOf<IDataset>(this) : nullptr;
        if (!copy) return E_FAIL;
        copy->SetName(name);
        RETURN_IF_FAILED(workspace->Adopt(copy));
        return HandOut(copy, out);
    }

    Ref<IDatasetName> NewFeatureClassName() {
        IFeatureClass* features = As<IFeatureClass>();
        const auto name = Create<FeatureClassName>();
        name->SetFeatureType(features->FeatureType());
        name->SetShapeFieldName(features->ShapeFieldName());
        name->SetShapeType(features->ShapeType());
        return Query<IDatasetName>(name);
    }
};

class TableFields : public model::Stored<ITable> {
    HRESULT FindField(TextView name, int32_t* out) override {
        const auto list = Fields();
        const auto fields = list ? list->Items() : std::vector<Ref<IField>>();
        const auto found = std::ranges::find_if(
            fields, [&](const auto& field) { return field && EqualsNoCase(field->Name(), name); });
        return HandOut(found == fields.end() ? -1 : static_cast<int32_t>(found - fields.begin()), out);
    }
};

class JoinedFields : public TableFields {
    HRESULT get_Fields(IFields** out) override {
        IRelQueryTable* joined = As<IRelQueryTable>();
        const auto join = joined->Join();
        const auto all = Create<::Fields>();
        for (const auto& side : {joined->SourceTable(), join ? join->RelatedTable() : nullptr}) {
            const auto fields = side ? side->Fields() : nullptr;
            if (!fields) continue;
            for (const auto& field : fields->Items()) all->Add(field);
        }
        return HandOut(all, out);
    }
};

class StandaloneFields : public TableFields {
    HRESULT get_Fields(IFields** out) override {
        const auto table = As<IDisplayTable>()->DisplayedTable();
        return table ? table->get_Fields(out) : TableFields::get_Fields(out);
    }
};

class ServiceFieldNames : public model::Stored<IFieldNameMap> {
    HRESULT get_LayerDescription(IJSONObject** out) override {
        return HandOut(json::ParseObject(ToUtf8(DescriptionText())), out);
    }

    HRESULT GetServiceName(TextView fieldName, BSTR* out) override {
        for (const auto& [name, serviceName] : ServiceNames()) {
            if (name == fieldName) return HandOut(serviceName.AsText().value_or(u""), out);
        }
        return HandOut(fieldName, out);
    }
};

const model::Behaviour<DatasetOperations> kDatasetOperations;
const model::Behaviour<TableFields> kTableFields;
const model::Behaviour<JoinedFields, RelQueryTable> kJoinedFields;
const model::Behaviour<StandaloneFields, StandaloneTable> kStandaloneFields;
const model::Behaviour<ServiceFieldNames> kServiceFieldNames;

}  // namespace
}  // namespace host
