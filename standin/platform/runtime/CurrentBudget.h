#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The budget of one kind that the work of the process spends now. A scope puts its own in place for as long
// as it lives, and the one before comes back after it; outside every scope one is made at first use and kept.
namespace platform {

template <class Kind>
class CurrentBudget {
public:
    using Maker = std::shared_ptr<Kind> (*)();
    explicit CurrentBudget(Maker make) : m_make(make) {}

    std::shared_ptr<Kind> Make() const { return m_make(); }

    std::shared_ptr<Kind> Get() {
        const std::lock_guard lock(m_mutex);
        if (!m_budget) m_budget = m_make();
        return m_budget;
    }

    // Hands back the one that it replaces.
    std::shared_ptr<Kind> Set(std::shared_ptr<Kind> budget) {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_budget, std::move(budget));
    }

    std::shared_ptr<Kind> Enter(std::shared_ptr<Kind> budget) {
        const std::lock_guard lock(m_mutex);
        ++m_scopes;
        return std::exchange(m_budget, std::move(budget));
    }

    void Leave(std::shared_ptr<Kind> earlier) {
        const std::lock_guard lock(m_mutex);
        --m_scopes;
        m_budget = std::move(earlier);
    }

    bool InScope() {
        const std::lock_guard lock(m_mutex);
        return m_scopes > 0;
    }

private:
    const Maker m_make;
    std::mutex m_mutex;
    std::shared_ptr<Kind> m_budget;
    int m_scopes = 0;  // alive, so that a call knows whether it runs within one
};

// A budget of its own, a fresh one unless given, for as long as it lives.
template <class Kind, CurrentBudget<Kind>& (*current)()>
class BudgetScope {
public:
    explicit BudgetScope(std::shared_ptr<Kind> budget = current().Make())
        : m_budget(std::move(budget)), m_earlier(current().Enter(m_budget)) {}
    BudgetScope(const BudgetScope&) = delete;
    ~BudgetScope() { current().Leave(m_earlier); }

    const Kind& Budget() const { return *m_budget; }

private:
    const std::shared_ptr<Kind> m_budget;
    const std::shared_ptr<Kind> m_earlier;
};

// For one call into the library from outside it. Within a command, or a call that another call of the library
// makes, the budget of that scope goes on; a host that calls the library itself, one document after another,
// gets a fresh budget for each call instead of one for the life of its process, which its first documents
// would spend for all the later ones.
template <class Kind, CurrentBudget<Kind>& (*current)()>
class BudgetForCall {
public:
    BudgetForCall() {
        if (!current().InScope()) m_scope.emplace();
    }
    BudgetForCall(const BudgetForCall&) = delete;

private:
    std::optional<BudgetScope<Kind, current>> m_scope;
};

}  // namespace platform
