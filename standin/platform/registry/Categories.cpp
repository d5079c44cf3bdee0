/*
 * Records that a class implements a category by making a registry key, which needs no value.
 * Registering again changes nothing, and E_ACCESSDENIED means that the registry could not be
 * saved.
 */
#include "com/Format.h"
#include "model/core/categories.stored.h"
#include "model/runtime/Behaviour.h"
#include "platform/registry/Registry.h"

namespace {

String CategoryKey(const CLSID& classID, const GUID& category) {
    return Format(u"CLSID\\%s\\Implemented Categories\\%s", GuidText(classID), GuidText(category));
}

class CategoryManager : public model::Stored<ICatRegister> {
    HRESULT RegisterClassImplCategories(const GUID& classID, const GUID& category) override {
        return RegCreateKeyExW(HKEY_CLASSES_ROOT, CategoryKey(classID, category)) ? S_OK : E_ACCESSDENIED;
    }
};

const model::Behaviour<CategoryManager> kCategoryManager;

}  // namespace
