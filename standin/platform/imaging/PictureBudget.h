#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "com/Limits.h"
#include "platform/runtime/Allowance.h"
#include "platform/runtime/CurrentBudget.h"

// What all the pictures of one command may cost together: the pixels that they decode to, and the passes over
// pixels that decoding, scanning, resampling and encoding them make. A step that would go past either is
// refused before it takes any room or time, and its picture fails; a later, smaller one may still fit. The
// faces of all the meshes of the command share one allowance of tessellation steps too, beyond what each
// model's corners bring of their own, so that a command of many models whose faces are given up pays once.
namespace imaging {

class PictureBudget {
public:
    explicit PictureBudget(uint64_t pixels = limits::kPicturePixels, uint64_t work = limits::kPictureWork,
                           uint64_t tessellation = limits::kTessellationWork);
    PictureBudget(const PictureBudget&) = delete;

    // Whether that many more decoded pixels fit, each also a pass of work; they are spent when they do.
    bool SpendPixels(uint64_t pixels);
    // Whether that many more passes fit; spent when they do.
    bool SpendWork(uint64_t passes);

    // Whether anything was refused, so that some picture was left out.
    bool Refused() const;
    // How many steps were refused, so that a caller can tell whether its own picture was.
    uint64_t Refusals() const;
    uint64_t PixelsLeft() const;
    uint64_t WorkLeft() const;

    // The shared tessellation steps: as many of them as are left are spent, never refused.
    uint64_t TessellationLeft() const;
    void SpendTessellation(uint64_t steps);

private:
    enum class Unit { Pixels, Work, Tessellation };
    platform::Allowance<Unit, 3> m_allowance;
};

// The budget of the process, made at the first picture; a command sets one of its own.
platform::CurrentBudget<PictureBudget>& PictureBudgets();
std::shared_ptr<PictureBudget> CurrentPictureBudget();
// Hands back the one that it replaces.
std::shared_ptr<PictureBudget> SetPictureBudget(std::shared_ptr<PictureBudget> budget);

// On the current budget.
bool SpendPicturePixels(uint64_t pixels);
bool SpendPictureWork(uint64_t passes);

// A fresh budget for as long as it lives, after which the earlier one is current again; and one for each call
// from outside the library that no command runs.
using PictureBudgetScope = platform::BudgetScope<PictureBudget, PictureBudgets>;
using PictureBudgetForCall = platform::BudgetForCall<PictureBudget, PictureBudgets>;

}  // namespace imaging
