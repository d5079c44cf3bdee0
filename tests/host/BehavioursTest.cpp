#include "model/runtime/Behaviour.h"
#include "support/Test.h"

namespace test {
namespace {

// Without a behaviour an operation answers E_NOTIMPL, which its short form turns into a plausible zero.
TEST(Behaviours, EveryInterfaceWithOperationsHasOneInEveryClass) {
    std::string missing;
    for (const model::ClassInfo& info : model::DeclaredClasses()) {
        if (!info.described) continue;
        for (const model::InterfaceInfo* answered : info.interfaces) {
            if (answered->needsBehaviour && model::FindPartMaker(info, *answered) == answered->MakeStored())
                missing += std::string(answered->Name()) + " of " + info.Name() + '\n';
        }
    }
    EXPECT_TRUE(missing.empty()) << missing;
}

}  // namespace
}  // namespace test
