#include <semaphore>
#include <string>
#include <thread>

#include "com/ClassRegistry.h"
#include "support/Test.h"

namespace test {
namespace {

constexpr CLSID kFoundClass = MakeGuid("5B43BBDB-7C8F-4565-9F2D-F47603A568D3");

// Says which maker made it.
struct Made : ComObject<IUnknown> {
    explicit Made(int maker) : maker(maker) {}
    const int maker;
};

ObjectMaker MakerNumbered(int maker) {
    return [maker] { return Query<IUnknown>(MakeObject<Made>(maker)); };
}

ObjectMaker FindTheFoundClass(const CLSID& classID) {
    return classID == kFoundClass ? MakerNumbered(1) : nullptr;
}

int MakerOf(const CLSID& classID) {
    const Ref<IUnknown> object = CreateRunning(classID);
    return object ? static_cast<Made*>(object.Get())->maker : 0;
}

// What a finder answered is kept for the next objects of the class, on each thread, but an override and a
// registration made later still come first, also on a thread that the finder answered before.
TEST(Creation, ALaterRegistrationOrOverrideComesBeforeWhatAFinderAnswered) {
    EXPECT_EQ(MakerOf(kFoundClass), 0);
    AddClassFinder(FindTheFoundClass);
    EXPECT_EQ(MakerOf(kFoundClass), 1);
    EXPECT_EQ(MakerOf(kFoundClass), 1);
    std::binary_semaphore asked(0), registered(0);
    int before = 0, after = 0;
    std::thread other([&] {
        before = MakerOf(kFoundClass);
        asked.release();
        registered.acquire();
        after = MakerOf(kFoundClass);
    });
    asked.acquire();
    {
        const ClassOverride override(kFoundClass, MakerNumbered(2));
        EXPECT_EQ(MakerOf(kFoundClass), 2);
    }
    EXPECT_EQ(MakerOf(kFoundClass), 1);
    RegisterClass(kFoundClass, MakerNumbered(3));
    EXPECT_EQ(MakerOf(kFoundClass), 3);
    registered.release();
    other.join();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 3);
}

// Two classes that a thread keeps what a finder answered for in the same place.
constexpr CLSID kNesting = MakeGuid("5B43BBDB-7C8F-4565-9F2D-F47603A568D4");
constexpr CLSID kNested = MakeGuid("10A3D6B2-AA05-E11A-B271-5945795E8229");

// An object of the nesting class is made after one of its own class, once, and one of the nested class, which
// take the place of its maker while it runs; the maker's name is read after them.
ObjectMaker FindNestingClasses(const CLSID& classID) {
    if (classID == kNested) return MakerNumbered(5);
    if (classID != kNesting) return nullptr;
    return [name = std::string("nesting")] {
        static thread_local bool inside = false;
        if (!inside) {
            inside = true;
            const int own = MakerOf(kNesting);
            inside = false;
            if (own != 4) return Ref<IUnknown>();
        }
        if (MakerOf(kNested) != 5) return Ref<IUnknown>();
        return Query<IUnknown>(MakeObject<Made>(name == "nesting" ? 4 : 0));
    };
}

TEST(Creation, AMakerThatAFinderGaveMayMakeObjectsThatTakeItsPlaceWhileItRuns) {
    AddClassFinder(FindNestingClasses);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(MakerOf(kNesting), 4);
        EXPECT_EQ(MakerOf(kNested), 5);
    }
}

}  // namespace
}  // namespace test
