#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>

// The amounts of a budget, one of each kind of unit, handed out under one lock: a request is taken whole or
// not at all, and one that does not fit is counted, so that a caller can tell whether its own was refused.
namespace platform {

template <typename Kind, size_t Kinds>
class Allowance {
public:
    explicit Allowance(std::array<uint64_t, Kinds> amounts) : m_left(amounts) {}
    Allowance(const Allowance&) = delete;

    // Takes `amount` of each kind named when it fits in all of them; else takes nothing and counts a refusal.
    bool Take(uint64_t amount, std::initializer_list<Kind> kinds) {
        const std::lock_guard lock(m_mutex);
        for (const Kind kind : kinds) {
            if (amount > m_left[Index(kind)]) {
                ++m_refusals;
                return false;
            }
        }
        for (const Kind kind : kinds) m_left[Index(kind)] -= amount;
        return true;
    }

    // Takes as much of `amount` of one kind as is left, and says how much that was; nothing is refused.
    uint64_t TakeUpTo(uint64_t amount, Kind kind) {
        const std::lock_guard lock(m_mutex);
        const uint64_t taken = amount < m_left[Index(kind)] ? amount : m_left[Index(kind)];
        m_left[Index(kind)] -= taken;
        return taken;
    }

    uint64_t Left(Kind kind) const {
        const std::lock_guard lock(m_mutex);
        return m_left[Index(kind)];
    }

    uint64_t Refusals() const {
        const std::lock_guard lock(m_mutex);
        return m_refusals;
    }

    // For what was left out past a bound that the caller keeps itself.
    void CountRefusal() {
        const std::lock_guard lock(m_mutex);
        ++m_refusals;
    }

private:
    static constexpr size_t Index(Kind kind) { return static_cast<size_t>(kind); }

    mutable std::mutex m_mutex;
    std::array<uint64_t, Kinds> m_left;
    uint64_t m_refusals = 0;
};

}  // namespace platform
