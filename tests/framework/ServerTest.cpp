/*
 * Tests the library from outside as a COM server: its class factories, what keeps the module
 * loaded, aggregation, registration and settings paths. DllCanUnloadNow tells whether objects or
 * locks are still counted, so a test has to let go of its objects before it expects S_OK. The
 * registration tests share HKEY_CLASSES_ROOT and unregister at their end, since one of them checks
 * that nothing but the CLSID key remains.
 */
#include "com/Persistence.h"
#include "framework/Settings.h"
#include "model/library/converters.h"
#include "platform/runtime/Paths.h"
#include "support/Test.h"

namespace test {
namespace {

Ref<IClassFactory> FactoryOf(const CLSID& classID) {
    Ref<IClassFactory> factory;
    Library().GetClassObject(classID, IClassFactory::kIID, factory.PutVoid());
    return factory;
}

// Tells three cases apart: the value's text, an empty string for a key without such a text, and
// "no key".
String Registered(TextView path, TextView name = {}) {
    const auto key = RegOpenKeyExW(HKEY_CLASSES_ROOT, path);
    return key ? RegQueryValueExW(*key, name).AsText().value_or(u"") : u"no key";
}

TEST(Server, ObjectsTearOffsAndLocksKeepTheModuleLoaded) {
    const auto factory = FactoryOf(CLSID_ColorConverter);
    ASSERT_TRUE(factory);
    // The factory is held here, yet the module may go: a reference to a factory does not count,
    // while objects and LockServer do.
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK);

    Ref<IClassID> tearOff;
    ASSERT_EQ(factory->CreateInstance(nullptr, IClassID::kIID, tearOff.PutVoid()), S_OK);
    EXPECT_NE(Query<IClassID>(tearOff), tearOff);
    EXPECT_EQ(ClassIDOf(tearOff), CLSID_ColorConverter);
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_FALSE);
    tearOff = nullptr;
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK);

    Ref<IStream> refused;
    EXPECT_EQ(factory->CreateInstance(nullptr, IStream::kIID, refused.PutVoid()), E_NOINTERFACE);
    factory->LockServer(true);
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK);
}

TEST(Server, AClassIDThatSharesARowsBucketIsNotFound) {
    CLSID near = CLSID_ColorConverter;
    ++near.Data4[7];
    Ref<IClassFactory> factory;
    EXPECT_EQ(Library().GetClassObject(near, IClassFactory::kIID, factory.PutVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(Library().GetClassObject(CLSID_ColorConverter, IClassFactory::kIID, nullptr), E_POINTER);
}

TEST(Server, AnAggregatedObjectAnswersAndCountsAsItsOuterObject) {
    const auto outer = CreateMemoryStream();
    const auto factory = FactoryOf(CLSID_ColorConverter);
    Ref<IUnknown> inner;
    EXPECT_EQ(factory->CreateInstance(outer, IObjectConverter::kIID, inner.PutVoid()), CLASS_E_NOAGGREGATION);
    // Under aggregation only IUnknown may be asked for, as the outer object needs the inner one's
    // own IUnknown to control its lifetime.
    ASSERT_EQ(factory->CreateInstance(outer, IUnknown::kIID, inner.PutVoid()), S_OK);

    const auto converter = Query<IObjectConverter>(inner);
    EXPECT_EQ(Identity(inner), inner);
    EXPECT_EQ(Identity(converter), Identity(outer));
    // The outer object is held once by outer and once through converter, so AddRef makes 3.
    // Releasing through converter takes the extra one back, which shows that its calls reach the
    // outer count.
    EXPECT_EQ(outer->AddRef(), 3U);
    EXPECT_EQ(converter->Release(), 2U);
}

TEST(Server, RegistrationWritesTheClassesAndRemovalTakesThemAway) {
    const String classKey = u"CLSID\\" + GuidText(CLSID_ColorConverter);
    // This entry point succeeds without registering the class; the prefixed one below does the
    // writing.
    EXPECT_EQ(Library().Call("DllRegisterServer"), S_OK);
    EXPECT_EQ(Registered(classKey), u"no key");

    ASSERT_EQ(Library().Call("olvanDllRegisterServer"), S_OK);
    // A subkey left from before must vanish, so registering again has to clear the class key and
    // not just write over it.
    RegCreateKeyExW(HKEY_CLASSES_ROOT, classKey + u"\\Stale");
    ASSERT_EQ(Library().Call("olvanDllRegisterServer"), S_OK);
    EXPECT_EQ(Registered(classKey + u"\\Stale"), u"no key");
    EXPECT_EQ(Registered(u"olvanTessel.Mapweave\\CurVer"), u"olvanTessel.Mapweave.1");
    EXPECT_EQ(Registered(classKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(FileNameOf(Registered(classKey + u"\\InprocServer32")), u"libMapweave.so");
    EXPECT_EQ(Registered(classKey + u"\\Implemented Categories\\{40FC6ED5-2438-11CF-A3DB-080036F12502}"),
              u"");
    BString progID;
    EXPECT_EQ(Create<IClassID>(CLSID_ColorConverter)->GetProgID(progID.Put()), S_OK);
    EXPECT_EQ(progID.Copy(), u"olvanTessel.ColorConverter.1");

    EXPECT_EQ(Library().Call("olvanDllUnregisterServer"), S_OK);
    EXPECT_EQ(Library().Call("olvanDllUnregisterServer"), S_OK);
    EXPECT_EQ(RegEnumKeyExW(HKEY_CLASSES_ROOT, 0), u"CLSID");
    EXPECT_FALSE(RegEnumKeyExW(HKEY_CLASSES_ROOT, 1));
    EXPECT_EQ(Registered(classKey), u"no key");
}

TEST(Server, EveryRegisteredClassCanBeCreatedKnowsItsIDAndLetsTheModuleGo) {
    ASSERT_EQ(Library().Call("olvanDllRegisterServer"), S_OK);
    const auto classes = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID");
    for (int i = 0; const auto text = RegEnumKeyExW(*classes, i); ++i) {
        const CLSID classID = *ParseGuid(ToUtf8(*text));
        // The created object lives only until the end of this statement, so the next line must
        // find the module free to go.
        EXPECT_EQ(ClassIDOf(CreateRunning(classID)), classID);
        EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK) << ToUtf8(*text);
    }
    Library().Call("olvanDllUnregisterServer");
}

TEST(Server, SettingsPathsGainTheVersionOnce) {
    const std::pair<String, String> cases[] = {
        {u"Software\\Olvan\\Tovim", u"Software\\Olvan\\Standin1.0\\Tovim"},
        {u"\\SOFTWARE\\OLVAN", u"\\SOFTWARE\\OLVAN\\Standin1.0"},
        {u"Software\\OLVAN\\standin1.0\\Tovim", u"Software\\OLVAN\\standin1.0\\Tovim"},
        {u"Software\\Other", u"Software\\Other"},
    };
    for (const auto& [path, expected] : cases) {
        String versioned;
        // The result says whether the path changed. A version that is already there in other
        // letter case is left alone, as in the third case, so versioning twice adds nothing.
        EXPECT_EQ(mapweave::RegistryPathToVersionedKey(path, versioned), path != expected);
        EXPECT_EQ(versioned, expected);
    }
    // The value is stored as Height and asked for as height; getting 7 and not the fallback 0
    // shows that case does not matter.
    const Setting setting(u"Software\\OLVAN\\Tovim", u"Height", 7);
    EXPECT_EQ(mapweave::ReadUserSetting(u"Software\\OLVAN\\Tovim", u"height", 0), 7);
}

}  // namespace
}  // namespace test
