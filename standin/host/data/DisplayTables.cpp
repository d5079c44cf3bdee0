#include "com/Creation.h"
#include "model/core/basics.h"
#include "model/older/data.stored.h"
#include "model/older/layers.stored.h"
#include "model/older/rasters.h"
#include "model/runtime/Behaviour.h"

// What feature layers and standalone tables have in common: a table, shown with settings for its fields.
namespace host {
namespace {

// Not the join, but the data that the layer or standalone table was made for.
Ref<ITable> OwnTable(IUnknown* owner) {
    if (const auto layer = Query<IFeatureLayer>(owner)) return layer->FeatureClass();
    const auto table = Query<IStandaloneTable>(owner);
    return table ? table->Table() : nullptr;
}

Ref<ITable> AttributeTable(IUnknown* owner) {
    const auto layer = Query<IRasterLayer>(owner);
    const auto raster = layer ? layer->Raster() : nullptr;
    return raster ? raster->AttributeTable() : nullptr;
}

class DisplayedOrOwnTable : public model::Stored<IDisplayTable> {
    HRESULT get_DisplayedTable(ITable** out) override {
        RETURN_IF_FAILED(Stored::get_DisplayedTable(out));
        if (*out) return S_OK;
        const auto own = OwnTable(Self());
        return HandOut(own ? own : AttributeTable(Self()), out);
    }
};

class DataSourceByName : public model::Stored<IDataLayer> {
    HRESULT get_DataSourceName(IName** out) override {
        const auto dataset = Query<IDataset>(OwnTable(Self()));
        return dataset ? dataset->get_FullName(out) : Stored::get_DataSourceName(out);
    }

    // A name that cannot be opened leaves the owner without data, but is remembered.
    HRESULT put_DataSourceName(IName* name) override {
        const auto data = name ? name->Open() : nullptr;
        if (IFeatureLayer* layer = As<IFeatureLayer>()) layer->SetFeatureClass(Query<IFeatureClass>(data));
        if (IStandaloneTable* table = As<IStandaloneTable>()) table->SetTable(Query<ITable>(data));
        return Stored::put_DataSourceName(name);
    }
};

class FieldsOfDisplayedTable : public model::Stored<ILayerFieldList> {
    HRESULT get_FieldCount(int32_t* out) override {
        const auto fields = TableFields();
        return HandOut(fields ? fields->Count() : 0, out);
    }

    HRESULT GetField(int32_t index, IField** out) override {
        const auto fields = TableFields();
        return fields ? fields->get_Item(index, out) : E_INVALIDARG;
    }

    HRESULT GetFieldInfo(int32_t index, IFieldInfo** out) override {
        const auto field = ILayerFieldList::GetField(index);
        if (!field) return E_INVALIDARG;
        const String name = field->Name();
        for (const auto& info : FieldInfos()) {
            if (info && EqualsNoCase(info->FieldName(), name)) return HandOut(info, out);
        }
        const auto standard = Create<FieldInfo>();
        standard->SetFieldName(name);
        standard->SetAlias(name);
        return HandOut(standard, out);
    }

    HRESULT FindField(TextView name, int32_t* out) override {
        const auto table = As<IDisplayTable>()->DisplayedTable();
        return table ? table->FindField(name, out) : HandOut(-1, out);
    }

    Ref<IFields> TableFields() {
        const auto table = As<IDisplayTable>()->DisplayedTable();
        return table ? table->Fields() : nullptr;
    }
};

class FieldVisibility : public model::Stored<IFieldFlags> {
    HRESULT IsFieldVisible(int32_t index, VARIANT_BOOL* out) override {
        const auto info = Query<IFieldDisplayInfo>(As<ILayerFieldList>()->GetFieldInfo(index));
        return info ? info->get_Visible(out) : E_INVALIDARG;
    }
};

class FieldsInDisplayOrder : public model::Stored<IDisplayFieldSource> {
    HRESULT get_DisplayedFields(IFieldInfoList** out) override {
        ILayerFieldList* fields = As<ILayerFieldList>();
        const auto displayed = Create<FieldInfoList>();
        std::vector<bool> placed(fields->FieldCount());
        const auto place = [&](int32_t index) {
            if (index < 0 || placed[index]) return;
            placed[index] = true;
            displayed->Add(fields->GetFieldInfo(index));
        };
        if (const auto order = FieldOrder()) {
            for (const String& name : order->Items()) place(fields->FindField(name));
        }
        for (int32_t i = 0; i < std::ssize(placed); ++i) place(i);
        return HandOut(displayed, out);
    }
};

// Every relate of a layer or table starts at its displayed table, so the role chooses nothing.
class RelatesOfDisplayedTable : public model::Stored<IRelateCollection> {
    HRESULT GetRelatesOf(IRelateOwner* owner, int32_t, IRelationshipClasses** out) override {
        if (!owner) return HandOut(Ref<IRelationshipClasses>(), out);
        const auto relates = Create<RelationshipClasses>();
        for (const auto& relate : Relates()) relates->Add(relate);
        return HandOut(relates, out);
    }
};

const model::Behaviour<DisplayedOrOwnTable> kDisplayedOrOwnTable;
const model::Behaviour<DataSourceByName> kDataSourceByName;
const model::Behaviour<FieldsOfDisplayedTable> kFieldsOfDisplayedTable;
const model::Behaviour<FieldVisibility> kFieldVisibility;
const model::Behaviour<FieldsInDisplayOrder> kFieldsInDisplayOrder;
const model::Behaviour<RelatesOfDisplayedTable> kRelatesOfDisplayedTable;

}  // namespace
}  // namespace host
