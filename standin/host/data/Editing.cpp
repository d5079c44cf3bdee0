#include <algorithm>

#include "host/data/Workspaces.h"
#include "model/older/editing.stored.h"
#include "model/older/features.h"
#include "model/older/geometry.h"
#include "model/older/layers.stored.h"
#include "model/runtime/Behaviour.h"
#include "model/runtime/Object.h"

namespace host {
namespace {

VARTYPE ValueTypeOf(FieldType type) {
    switch (type) {
        case FieldType::SmallInteger:
        case FieldType::Integer:
            return VT_I4;
        case FieldType::Single:
        case FieldType::Double:
            return VT_R8;
        case FieldType::Text:
            return VT_BSTR;
        case FieldType::Date:
            return VT_DATE;
        default:
            return VT_EMPTY;
    }
}

class EditSession : public model::Stored<IWorkspaceEdit> {
    HRESULT StartEditing() override {
        IWorkspace* workspace = As<IWorkspace>();
        return workspace->BeingEdited() ? E_UNEXPECTED : workspace->SetBeingEdited(true);
    }

    HRESULT StartEditOperation() override {
        return !As<IWorkspace>()->BeingEdited() || std::exchange(m_inOperation, true) ? E_UNEXPECTED : S_OK;
    }

    HRESULT StopEditOperation() override { return std::exchange(m_inOperation, false) ? S_OK : E_UNEXPECTED; }

    HRESULT StopEditing() override {
        IWorkspace* workspace = As<IWorkspace>();
        if (!workspace->BeingEdited() || m_inOperation) return E_UNEXPECTED;
        workspace->SetBeingEdited(false);
        RETURN_IF_FAILED(workspace->Save());
        return S_OK;
    }

    bool m_inOperation = false;
};

class FeatureClassEditing : public model::Stored<IEditableFeatureClass> {
    HRESULT get_ObjectIDFieldName(BSTR* out) override {
        for (const auto& field : As<ITable>()->Fields()->Items()) {
            if (field && field->Type() == FieldType::ObjectID) return field->get_Name(out);
        }
        return HandOut(TextView(), out);
    }

    HRESULT AddField(IField* field) override {
        ITable* table = As<ITable>();
        return !field || table->FindField(field->Name()) >= 0 ? E_INVALIDARG : table->Fields()->Add(field);
    }

    HRESULT CreateFeature(IFeature** out) override {
        IFeatureClass* features = As<IFeatureClass>();
        IFeatureStore* store = As<IFeatureStore>();
        const auto last = store->Feature(store->FeatureCount() - 1);
        const bool annotation = FeatureKind{features->FeatureType()} == FeatureKind::Annotation;
        const auto feature = annotation ? Create<AnnotationFeature>() : Create<Feature>();
        feature->SetObjectID(last ? last->ObjectID() + 1 : 1);
        Query<IEditableFeature>(feature)->SetFeatureClass(features);
        return HandOut(feature, out);
    }
};

class FeatureEditing : public model::Stored<IEditableFeature> {
    HRESULT GetValue(int32_t fieldIndex, VARIANT* out) override {
        const auto field = FieldAt(fieldIndex);
        if (!field) return E_INVALIDARG;
        if (field->Type() == FieldType::ObjectID) return HandOut(Variant(As<IFeature>()->ObjectID()), out);
        const Dictionary values = Attributes();
        const auto value = std::ranges::find(values, field->Name(), &Dictionary::value_type::first);
        return HandOut(value == values.end() ? Variant::Null() : value->second, out);
    }

    HRESULT SetValue(int32_t fieldIndex, const VARIANT& given) override {
        const auto field = FieldAt(fieldIndex);
        const VARTYPE type = field ? ValueTypeOf(field->Type()) : VARTYPE{VT_EMPTY};
        if (type == VT_EMPTY) return E_INVALIDARG;
        Variant value(given);
        const bool null = value.IsEmpty() || value.vt == VT_NULL;
        if (!null) RETURN_IF_FAILED(value.ChangeType(type));

        const String name = field->Name();
        auto& values = model::Get<Dictionary>(Owner().Edit(kAttributes));
        std::erase_if(values, [&](const auto& entry) { return entry.first == name; });
        if (!null) values.emplace_back(name, std::move(value));
        return S_OK;
    }

    HRESULT Store() override {
        const auto features = FeatureClass();
        const auto store = Query<IFeatureStore>(features);
        if (!store) return E_UNEXPECTED;
        IFeature* feature = As<IFeature>();
        const auto reference = SpatialReferenceOf(features);
        if (const auto shape = feature->Shape(); shape && reference)
            RETURN_IF_FAILED(shape->Project(reference));

        const auto last = store->Feature(store->FeatureCount() - 1);
        return last && last->ObjectID() >= feature->ObjectID() ? S_OK : store->AddFeature(feature);
    }

    Ref<IField> FieldAt(int32_t index) {
        const auto features = FeatureClass();
        return features ? features->Fields()->Item(index) : nullptr;
    }
};

class SpatialReferenceOfData : public model::Stored<ILayerSpatialInfo> {
    HRESULT get_SpatialReference(ISpatialReference** out) override {
        if (IsSet(kSpatialReference)) return Stored::get_SpatialReference(out);
        return HandOut(SpatialReferenceOf(As<IFeatureLayer>()->FeatureClass()), out);
    }
};

const model::Behaviour<EditSession> kEditSession;
const model::Behaviour<FeatureClassEditing> kFeatureClassEditing;
const model::Behaviour<FeatureEditing> kFeatureEditing;
const model::Behaviour<SpatialReferenceOfData, FeatureLayer, AnnotationLayer> kSpatialReferenceOfData;

}  // namespace
}  // namespace host
