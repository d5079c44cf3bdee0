#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "com/Bytes.h"
#include "com/Text.h"

namespace net {

using Milliseconds = std::chrono::milliseconds;

// The time that all downloads of a process may take together, so that a document naming many slow servers
// still ends. Only the time spent in Get counts.
class DownloadBudget {
public:
    using Clock = std::function<Milliseconds()>;

    explicit DownloadBudget(Milliseconds allowance, Clock clock = SteadyClock);

    // Zero once it is spent.
    Milliseconds Remaining() const;

    Milliseconds Now() const { return m_clock(); }
    void Spend(Milliseconds time);

    static Milliseconds SteadyClock();

private:
    const Clock m_clock;
    mutable std::mutex m_mutex;
    Milliseconds m_left;
};

// The budget of the process: at first the user's whole number of seconds `DownloadSeconds` under
// HKEY_CURRENT_USER\Software\OLVAN\Mapweave, else limits::kDownloadBudgetSeconds. Setting another hands back
// the one that it replaces.
std::shared_ptr<DownloadBudget> CurrentDownloadBudget();
std::shared_ptr<DownloadBudget> SetDownloadBudget(std::shared_ptr<DownloadBudget> budget);

// A status outside 200 to 299 as a failure code.
constexpr HRESULT StatusResult(int status) {
    return MakeResult(0x80190000 + status);
}

inline constexpr HRESULT kNotModified = StatusResult(304);

// Fetches an http or https URL, following redirects to those two schemes only. Any other URL is E_INVALIDARG;
// no answer, or one that is too slow or too large, is E_FAIL, and so is any once the budget is spent.
HRESULT Get(TextView url, Bytes& body);

}  // namespace net
