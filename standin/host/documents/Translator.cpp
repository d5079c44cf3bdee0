#include "model/cim/document_files.stored.h"
#include "model/core/json.h"
#include "model/runtime/Behaviour.h"
#include "platform/mapping/Upgrades.h"

namespace host {
namespace {

const model::ClassInfo* ClassOf(IJSONObject* object) {
    return model::FindClass(ToUtf8(object->GetString(u"$class")));
}

bool IsOfUnknownClass(const Variant& value) {
    const auto object = Query<IJSONObject>(value.AsObject());
    return object && object->HasMember(u"$class") && !ClassOf(object);
}

// The parser has bounded the depth.
void DropUnknownContent(const Variant& value) {
    if (const auto array = Query<IJSONArray>(value.AsObject())) {
        for (int32_t i = array->GetCount() - 1; i >= 0; --i) {
            if (IsOfUnknownClass(array->GetValue(i))) {
                array->RemoveAt(i);
            } else {
                DropUnknownContent(array->GetValue(i));
            }
        }
    }
    const auto object = Query<IJSONObject>(value.AsObject());
    if (!object) return;
    const model::ClassInfo* info = ClassOf(object);
    for (int32_t i = object->GetMemberCount() - 1; i >= 0; --i) {
        BString name;
        Variant member;
        object->GetMemberAt(i, name.Put(), member.Put());
        const bool known = !info || name.View().starts_with(u'$') || info->FindMember(ToUtf8(name));
        if (known && !IsOfUnknownClass(member)) {
            DropUnknownContent(member);
        } else {
            object->RemoveMember(name);
        }
    }
}

class NewerDocuments : public model::Stored<IDocumentTranslator> {
    HRESULT Initialize(TextView version, int32_t, IJSONObject* root) override {
        if (!root) return E_INVALIDARG;
        if (RepositoryUtil::DocumentVersionInfo::Create(version, 0) > RepositoryUtil::kCurrentVersion)
            DropUnknownContent(root);
        return S_OK;
    }
};

const model::Behaviour<NewerDocuments> kNewerDocuments;

}  // namespace
}  // namespace host
