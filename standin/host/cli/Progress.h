#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "com/Text.h"

namespace cli {

// One line on standard error that says how far long work has come, rewritten in place, when standard error is
// a terminal; nothing otherwise. A message that is reported meanwhile takes the line's place, and the next
// state is drawn below it.
class Progress {
public:
    Progress();
    Progress(const Progress&) = delete;
    ~Progress();

    // Drawn at the first call once the work has been patient enough (see Patience), and after that at most
    // ten times a second, so that fast steps cost no output. The clock is read only here.
    void Show(TextView state);

    // How much work has to be under way before anything is shown: `count` steps of it, or a second.
    void SetPatience(uint64_t count) { m_patience = count; }
    void Count(uint64_t done) { m_done = done; }

private:
    using Clock = std::chrono::steady_clock;
    const Clock::time_point m_start = Clock::now();
    Clock::time_point m_drawn{};
    uint64_t m_patience = 0;
    uint64_t m_done = 0;
};

// For work that is one call and so cannot say how far it has come: after a second, and then every second, a
// line that says what is being done and for how long. Nothing when standard error is no terminal.
class Heartbeat {
public:
    explicit Heartbeat(TextView doing);
    Heartbeat(const Heartbeat&) = delete;
    ~Heartbeat();

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopped = false;
    std::thread m_thread;
};

bool StandardErrorIsTerminal();

// Takes away a progress line, if one is drawn, before something else is written to standard error.
void ClearProgressLine();

}  // namespace cli
