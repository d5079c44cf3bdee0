#include "platform/imaging/PictureBudget.h"

#include <utility>

namespace imaging {
PictureBudget::PictureBudget(uint64_t pixels, uint64_t work) : m_pixelsLeft(pixels), m_workLeft(work) {}

bool PictureBudget::SpendPixels(uint64_t pixels) {
    const std::lock_guard lock(m_mutex);
    if (pixels > m_pixelsLeft || pixels > m_workLeft) {
        ++m_refusals;
        return false;
    }
    m_pixelsLeft -= pixels;
    m_workLeft -= pixels;
    return true;
}

bool PictureBudget::SpendWork(uint64_t passes) {
    const std::lock_guard lock(m_mutex);
    if (passes > m_workLeft) {
        ++m_refusals;
        return false;
    }
    m_workLeft -= passes;
    return true;
}

bool PictureBudget::Refused() const {
    return Refusals() > 0;
}

uint64_t PictureBudget::Refusals() const {
    const std::lock_guard lock(m_mutex);
    return m_refusals;
}

uint64_t PictureBudget::PixelsLeft() const {
    const std::lock_guard lock(m_mutex);
    return m_pixelsLeft;
}

uint64_t PictureBudget::WorkLeft() const {
    const std::lock_guard lock(m_mutex);
    return m_workLeft;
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
    return CurrentPictureBudget()->SpendPixels(pixels);
}

bool SpendPictureWork(uint64_t passes) {
    return CurrentPictureBudget()->SpendWork(passes);
}

}  // namespace imaging
