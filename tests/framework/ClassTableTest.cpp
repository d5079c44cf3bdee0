/*
 * Compares the list of classes that the library writes to the registry with the objects it can
 * really create. The fixture registers the library and reads the class IDs back while it is being
 * constructed, and unregisters it after the test, so both tests work on what registration wrote.
 * One test creates each listed class and compares its answers; the other counts the converters
 * that a new manager holds.
 */
#include <deque>

#include "Probe.h"
#include "com/Persistence.h"
#include "model/runtime/Description.h"
#include "platform/registry/Registry.h"

namespace test {
namespace {

// The classes that the library serves, as its registration lists them.
std::vector<CLSID> ServedClasses() {
    EXPECT_EQ(Library().Call("olvanDllRegisterServer"), S_OK);
    std::vector<CLSID> classes;
    const HKEY key = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID").value();
    // The number of classes read so far is also the index of the next key, so the loop ends at the
    // first index without a name.
    while (const auto name = RegEnumKeyExW(key, classes.size()))
        classes.push_back(ParseGuid(ToUtf8(*name)).value());
    return classes;
}

class ClassTable : public testing::Test {
protected:
    void TearDown() override { Library().Call("olvanDllUnregisterServer"); }

    const std::vector<CLSID> m_classes = ServedClasses();
};

TEST_F(ClassTable, EveryClassIsCreatedAndAnswersItsClassIDAndName) {
    EXPECT_EQ(m_classes.size(), 54U);
    for (const CLSID& classID : m_classes) {
        const std::string name = model::FindClass(classID)->Name();
        const auto object = Create<IClassID>(classID);
        ASSERT_TRUE(object) << name;
        CLSID answered{};
        BString progID;
        object->GetClassID(&answered);
        object->GetProgID(progID.Put());
        EXPECT_EQ(answered, classID) << name;
        EXPECT_EQ(ToUtf8(progID), "olvanTessel." + name + ".1");
    }
    // The object of each round is released before the next one, so nothing may still keep the
    // library loaded here.
    EXPECT_EQ(Library().Call("DllCanUnloadNow"), S_OK);
}

TEST_F(ClassTable, TheManagerRegistersTwentyFourOfTheConverters) {
    // A probe accepts everything, so each one that the manager has registered can be found and taken out.
    std::deque<ClassOverride> probes;
    for (const CLSID& classID : m_classes) {
        if (classID == CLSID_Mapweave || !Create<IObjectConverter>(classID)) continue;
        // A deque does not move its elements when it grows at the end, so an override stays where
        // it was built.
        probes.emplace_back(classID, [classID] { return Query<IUnknown>(MakeObject<Probe>(classID)); });
    }
    const auto manager = Create<IConverterAdmin>(CLSID_Mapweave);
    int registered = 0;
    // Each converter found is taken out before the next search; otherwise the same one would be
    // found forever.
    for (; const auto found = manager->FindConverter(nullptr); ++registered)
        manager->UnregisterConverter(found);
    EXPECT_EQ(registered, 24);
}

}  // namespace
}  // namespace test
