#include "platform/imaging/PictureBudget.h"

#include <utility>

namespace imaging {
namespace {

std::mutex g_budgetMutex;
std::shared_ptr<PictureBudget> g_budget;
// How many scopes are alive, so that a call knows whether it runs within one.
int g_scopes = 0;

}  // namespace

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

std::shared_ptr<PictureBudget> CurrentPictureBudget() {
    const std::lock_guard lock(g_budgetMutex);
    if (!g_budget) g_budget = std::make_shared<PictureBudget>();
    return g_budget;
}

std::shared_ptr<PictureBudget> SetPictureBudget(std::shared_ptr<PictureBudget> budget) {
    const std::lock_guard lock(g_budgetMutex);
    return std::exchange(g_budget, std::move(budget));
}

bool SpendPicturePixels(uint64_t pixels) {
    return CurrentPictureBudget()->SpendPixels(pixels);
}

bool SpendPictureWork(uint64_t passes) {
    return CurrentPictureBudget()->SpendWork(passes);
}

PictureBudgetScope::PictureBudgetScope(std::shared_ptr<PictureBudget> budget)
    : m_budget(std::move(budget)), m_earlier(SetPictureBudget(m_budget)) {
    const std::lock_guard lock(g_budgetMutex);
    ++g_scopes;
}

PictureBudgetScope::~PictureBudgetScope() {
    SetPictureBudget(m_earlier);
    const std::lock_guard lock(g_budgetMutex);
    --g_scopes;
}

PictureBudgetForCall::PictureBudgetForCall() {
    bool within = false;
    {
        const std::lock_guard lock(g_budgetMutex);
        within = g_scopes > 0;
    }
    if (!within) m_scope.emplace();
}

}  // namespace imaging
