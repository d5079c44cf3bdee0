/*
 * Meters what the pictures of a command may still cost: one allowance holds three separate units,
 * and every method here reads it or takes from it. The free functions look up the current budget
 * at each call, so a replaced budget counts from the next charge on.
 */
#include "platform/imaging/PictureBudget.h"

#include <utility>

namespace imaging {
PictureBudget::PictureBudget(uint64_t pixels, uint64_t work, uint64_t tessellation)
    : m_allowance({pixels, work, tessellation}) {}

bool PictureBudget::SpendPixels(uint64_t pixels) {
    // One call charges both units: a picture of 100 by 50 takes 5000 from the pixels and 5000 from
    // the work.
    return m_allowance.Take(pixels, {Unit::Pixels, Unit::Work});
}

bool PictureBudget::SpendWork(uint64_t passes) {
    return m_allowance.Take(passes, {Unit::Work});
}

bool PictureBudget::Refused() const {
    return Refusals() > 0;
}

uint64_t PictureBudget::Refusals() const {
    return m_allowance.Refusals();
}

uint64_t PictureBudget::PixelsLeft() const {
    return m_allowance.Left(Unit::Pixels);
}

uint64_t PictureBudget::WorkLeft() const {
    return m_allowance.Left(Unit::Work);
}

uint64_t PictureBudget::TessellationLeft() const {
    return m_allowance.Left(Unit::Tessellation);
}

void PictureBudget::SpendTessellation(uint64_t steps) {
    m_allowance.TakeUpTo(steps, Unit::Tessellation);
}

platform::CurrentBudget<PictureBudget>& PictureBudgets() {
    static platform::CurrentBudget<PictureBudget> budgets([] { return std::make_shared<PictureBudget>(); });
    return budgets;
}

std::shared_ptr<PictureBudget> CurrentPictureBudget() {
    return PictureBudgets().Get();
}

std::shared_ptr<PictureBudget> SetPictureBudget(std::shared_ptr<PictureBudget> budget) {
    return PictureBudgets().Set(std::move(budget));
}

bool SpendPicturePixels(uint64_t pixels) {
    // The returned pointer keeps the budget alive through the charge, even if another one is set
    // meanwhile.
    return CurrentPictureBudget()->SpendPixels(pixels);
}

bool SpendPictureWork(uint64_t passes) {
    return CurrentPictureBudget()->SpendWork(passes);
}

}  // namespace imaging
