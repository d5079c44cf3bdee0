#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "com/Limits.h"

// What all the pictures of one command may cost together: the pixels that they decode to, and the passes over
// pixels that decoding, scanning, resampling and encoding them make. A step that would go past either is
// refused before it takes any room or time, and its picture fails; a later, smaller one may still fit.
namespace imaging {

class PictureBudget {
public:
    explicit PictureBudget(uint64_t pixels = limits::kPicturePixels, uint64_t work = limits::kPictureWork);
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

private:
    mutable std::mutex m_mutex;
    uint64_t m_pixelsLeft;
    uint64_t m_workLeft;
    uint64_t m_refusals = 0;
};

// The budget of the process, made at the first picture; a command sets one of its own.
std::shared_ptr<PictureBudget> CurrentPictureBudget();
// Hands back the one that it replaces.
std::shared_ptr<PictureBudget> SetPictureBudget(std::shared_ptr<PictureBudget> budget);

// On the current budget.
bool SpendPicturePixels(uint64_t pixels);
bool SpendPictureWork(uint64_t passes);

// A fresh budget for as long as it lives, after which the earlier one is current again.
class PictureBudgetScope {
public:
    explicit PictureBudgetScope(std::shared_ptr<PictureBudget> budget = std::make_shared<PictureBudget>());
    PictureBudgetScope(const PictureBudgetScope&) = delete;
    ~PictureBudgetScope();

    const PictureBudget& Budget() const { return *m_budget; }

private:
    const std::shared_ptr<PictureBudget> m_budget;
    const std::shared_ptr<PictureBudget> m_earlier;
};

// For one call into the library from outside it. Within a command, or a call that another call of the library
// makes, the budget of that scope goes on; a host that calls the library itself, one document after another,
// gets a fresh budget for each call instead of one for the life of its process, which would leave out every
// picture once the first few documents had spent it.
class PictureBudgetForCall {
public:
    PictureBudgetForCall();
    PictureBudgetForCall(const PictureBudgetForCall&) = delete;

private:
    std::optional<PictureBudgetScope> m_scope;
};

}  // namespace imaging
