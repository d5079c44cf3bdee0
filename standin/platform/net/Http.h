#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "com/Bytes.h"
#include "com/Limits.h"
#include "com/Text.h"
#include "platform/runtime/Allowance.h"
#include "platform/runtime/CurrentBudget.h"

namespace net {

using Milliseconds = std::chrono::milliseconds;

// The time that all downloads of a process may take together, so that a document naming many slow servers
// still ends, and the data that they may bring in: the bytes of each download as it unpacks, and what the
// readers of those bytes make of them, each priced in bytes. Only the time spent in Get counts.
class DownloadBudget {
public:
    using Clock = std::function<Milliseconds()>;

    explicit DownloadBudget(Milliseconds allowance, Clock clock = SteadyClock,
                            uint64_t bytes = limits::kDownloadedBytes);

    // Zero once it is spent.
    Milliseconds Remaining() const;

    Milliseconds Now() const { return m_clock(); }
    void Spend(Milliseconds time);

    // Whether that many more bytes fit; they are spent when they do.
    bool SpendBytes(uint64_t bytes);
    uint64_t BytesLeft() const;
    // How often bytes were refused, or a reader left data out past a bound of its own, so that a reader can
    // tell whether its data were cut.
    uint64_t Refusals() const;
    void NoteLeftOut();

    static Milliseconds SteadyClock();

private:
    enum class Unit { Bytes };

    const Clock m_clock;
    mutable std::mutex m_mutex;  // over the time left
    Milliseconds m_left;
    platform::Allowance<Unit, 1> m_bytes;
};

// The budget of the process: at first the user's whole number of seconds `DownloadSeconds` under
// HKEY_CURRENT_USER\Software\OLVAN\Mapweave, else limits::kDownloadBudgetSeconds. Setting another hands back
// the one that it replaces.
platform::CurrentBudget<DownloadBudget>& DownloadBudgets();
std::shared_ptr<DownloadBudget> CurrentDownloadBudget();
std::shared_ptr<DownloadBudget> SetDownloadBudget(std::shared_ptr<DownloadBudget> budget);

// The budget of a command, or a test, for as long as it lives, after which the earlier one is current again:
// made from the settings unless given. And one for each call from outside the library that no command runs.
using DownloadBudgetScope = platform::BudgetScope<DownloadBudget, DownloadBudgets>;
using DownloadBudgetForCall = platform::BudgetForCall<DownloadBudget, DownloadBudgets>;

// A status outside 200 to 299 as a failure code.
constexpr HRESULT StatusResult(int status) {
    return MakeResult(0x80190000 + status);
}

inline constexpr HRESULT kNotModified = StatusResult(304);
// The server began to answer but sent its data too slowly, within the time that a download may take.
inline constexpr HRESULT kTooSlow = MakeResult(0x800705B4);
// No connection to the server could be made, or the server sent nothing once connected, in time.
inline constexpr HRESULT kNoAnswer = MakeResult(0x8007274C);
// Not tried: the downloads before it took all the time of the budget.
inline constexpr HRESULT kTimeSpent = MakeResult(0x80070718);

// The most that each download of this thread may unpack to while it lives, for a reader that can use no more.
class SizeLimit {
public:
    explicit SizeLimit(size_t bytes);
    SizeLimit(const SizeLimit&) = delete;
    ~SizeLimit();

    static size_t Current();

private:
    const size_t m_earlier;
};

// Fetches an http or https URL, following redirects to those two schemes only. Any other URL is E_INVALIDARG;
// no connection within the time left, or no byte of an answer within `AnswerSeconds` of the connection (of
// the redirect, for a later answer of a chain) or the time left, is kNoAnswer; an answer that does not end
// within the time left, or that from its first byte on brings fewer than `SlowDownloadRate` bytes a second in
// a stretch of `SlowDownloadSeconds` (settings under HKEY_CURRENT_USER\Software\OLVAN\Mapweave), is
// kTooSlow; any once the time is spent is kTimeSpent, and not tried; one that fails otherwise is E_FAIL; one
// that unpacks to more than SizeLimit::Current() or than the bytes left is E_BOUNDS, and is cut off as soon
// as it does.
HRESULT Get(TextView url, Bytes& body);

}  // namespace net
