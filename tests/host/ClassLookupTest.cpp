#include <set>

#include "com/Creation.h"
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

}  // namespace
}  // namespace test
