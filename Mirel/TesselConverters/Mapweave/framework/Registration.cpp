#include "framework/Registration.h"

#include "com/Format.h"
#include "framework/Module.h"
#include "framework/Settings.h"
#include "model/core/categories.h"

namespace mapweave {
namespace {

constexpr TextView kProgIDPrefix = u"olvanTessel";
constexpr int32_t kProgIDVersion = 1;

String ProgID(TextView prefix, TextView className) {
    return Format(u"%s.%s", prefix, className);
}

String VersionedProgID(TextView prefix, TextView className) {
    return Format(u"%s.%s.%ld", prefix, className, kProgIDVersion);
}

bool RegisterClassKey(TextView path, TextView value, TextView valueName = {}) {
    const auto key = CreateRegistryKey(HKEY_CLASSES_ROOT, path);
    return key && RegSetValueExW(*key, valueName, value);
}

bool RegisterClassImplCategory(const CLSID& classID, const GUID& category) {
    const auto categories = Create<StdComponentCategoriesMgr>();
    return categories && SUCCEEDED(categories->RegisterClassImplCategories(classID, category));
}

}  // namespace

bool RegisterClassRow(TextView className, const CLSID& classID) {
    const String progID = ProgID(kProgIDPrefix, className);
    const String versioned = VersionedProgID(kProgIDPrefix, className);
    const String classText = GuidText(classID);
    const String classKey = Format(u"CLSID\\%s", classText);
    const String serverKey = classKey + u"\\InprocServer32";
    const String modulePath = ModuleFileName();

    UnregisterClassRow(progID, classID);
    return RegisterClassKey(classKey, progID) &&
           // The server.
           !modulePath.empty() && RegisterClassKey(serverKey, modulePath) &&
           RegisterClassKey(serverKey, u"Apartment", u"ThreadingModel") &&
           // From the ProgIDs to the class.
           RegisterClassKey(progID, progID) && RegisterClassKey(progID + u"\\CLSID", classText) &&
           RegisterClassKey(progID + u"\\CurVer", versioned) && RegisterClassKey(versioned, progID) &&
           RegisterClassKey(versioned + u"\\CLSID", classText) &&
           // From the class to the ProgIDs.
           RegisterClassKey(classKey + u"\\VersionIndependentProgID", progID) &&
           RegisterClassKey(classKey + u"\\ProgID", versioned) &&
           RegisterClassKey(classKey + u"\\TypeLib", GuidText(GUID_MapweaveTypeLibrary)) &&
           RegisterClassImplCategory(classID, GUID_ProgrammableCategory);
}

bool UnregisterClassRow(TextView name, const CLSID& classID) {
    String registered;
    if (FAILED(ProgIDFromCLSID(classID, registered)) || !Contains(registered, u".")) return true;

    const String prefix = registered.substr(0, registered.find(u'.'));
    const TextView className = name.substr(name.find(u'.') + 1);
    const auto classes = OpenRegistryKey(HKEY_CLASSES_ROOT, u"CLSID");
    return classes && DeleteRegistryKeyTree(*classes, GuidText(classID)) &&
           DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, ProgID(prefix, className)) &&
           DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, VersionedProgID(prefix, className));
}

}  // namespace mapweave
