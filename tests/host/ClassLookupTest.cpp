#include <set>

#include "com/Creation.h"
#include "model/cim/colors.h"
#include "model/cim/colors.stored.h"
#include "model/runtime/Description.h"
#include "model/runtime/Object.h"
#include "support/Test.h"

namespace test {
namespace {

// The lookups search tables that the generator sorted, so an order that differs from the one they compare by
// loses classes whose identities or names sort otherwise as text than as bytes.
TEST(ClassLookup, EveryDeclaredClassIsFoundByItsNameAndItsIdentity) {
    std::string lost;
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        if (model::FindClass(info.Name()) != &info) lost += std::string(info.Name()) + " by name\n";
        if (model::FindClass(info.classID) != &info) lost += std::string(info.Name()) + " by identity\n";
    }
    EXPECT_TRUE(lost.empty()) << lost;
    EXPECT_EQ(model::FindClass("NoSuchClass"), nullptr);
    EXPECT_EQ(model::FindClass(MakeGuid("0BADF00D-0000-4000-8000-000000000000")), nullptr);
}

// A bare JSON array stands for the first list class, in declaration order, that answers the interface.
TEST(ClassLookup, AnInterfaceLeadsToTheFirstListClassThatAnswersIt) {
    std::set<const model::InterfaceInfo*> seen;
    std::string wrong;
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        for (const model::InterfaceInfo* answered : info.interfaces) {
            const bool first = info.isList && seen.insert(answered).second;
            if (first && model::FindListClass(answered->iid) != &info)
                wrong += std::string(answered->Name()) + " should lead to " + info.Name() + '\n';
        }
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(wrong.empty()) << wrong;
}

// Described classes are made by their identity, without a registration each.
TEST(ClassLookup, EveryDescribedClassIsMadeByItsIdentity) {
    size_t described = 0, made = 0;
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        if (!info.described) continue;
        ++described;
        Ref<IUnknown> object;
        if (SUCCEEDED(
                QoCreateInstance(info.classID, nullptr, CLSCTX_ALL, IUnknown::kIID, object.PutVoid())) &&
            model::Object::From(object) && &model::Object::From(object)->Class() == &info)
            ++made;
    }
    EXPECT_NE(described, 0u);
    EXPECT_EQ(made, described);
}

// A host program that reads the descriptions holds a copy of their arrays of its own, made by the loader. The
// library must read that same copy, or an interface or a property that the program reads is not the one that
// the library answers, and a place reckoned from one copy's address lands outside the other.
TEST(ClassLookup, TheProgramAndTheLibraryReadTheSameDescriptions) {
    std::string apart;
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        for (const model::InterfaceInfo* answered : info.interfaces) {
            if (info.FindInterface(answered->iid) != answered || info.FindInterface(answered->Name()) != answered)
                apart += std::string(answered->Name()) + " of " + info.Name() + '\n';
        }
        for (const auto& [key, property] : info.members) {
            if (info.FindMember(key) != property) apart += std::string(key) + " of " + info.Name() + '\n';
        }
    }
    EXPECT_TRUE(apart.empty()) << apart;

    // What a behaviour names as kAlpha is what the stored part keeps the value under.
    const Ref<model::Object> color = model::Object::New(*model::FindClass(CIMRGBColor::kClassID));
    const auto asColor = Query<ICIMColor>(color->AsUnknown());
    ASSERT_TRUE(asColor);
    ASSERT_EQ(asColor->put_Alpha(50), S_OK);
    const model::Value* alpha = color->Find(model::Stored<ICIMColor>::kAlpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(std::get<double>(*alpha), 50);
}

}  // namespace
}  // namespace test
