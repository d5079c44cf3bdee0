#include "host/cli/Signals.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/runtime/Files.h"

namespace cli {
namespace {

constexpr std::pair<std::string_view, int> kSignals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};

std::atomic<bool> g_watching = false;
std::atomic<bool> g_stopOnFirst = false;
std::atomic<int> g_taken = 0;  // signals that the watching thread has dealt with
std::atomic<bool> g_ending = false;
std::atomic<std::thread::id> g_ender;  // the thread that ends the program, which nothing holds
std::atomic<bool> g_withdrawn = false;
std::atomic<bool> g_goingOn = false;  // a test lets a thread go on past the start of the end
thread_local int t_uninterrupted = 0;

// Never destroyed: the watching thread may still use them while the program's statics go at its end.
struct Guarded {
    std::recursive_mutex mutex;
    std::vector<std::function<void()>*> undos;
};
Guarded& Work() {
    static auto* work = new Guarded;
    return *work;
}

// Those that the program's parent left ignored, as nohup does SIGHUP and a shell does SIGINT for a command
// that it runs in the background, stay ignored: a blocked signal is kept for sigwait even so.
sigset_t Watched() {
    static const sigset_t set = [] {
        sigset_t watched;
        sigemptyset(&watched);
        for (const auto& [name, signal] : kSignals) {
            struct sigaction action {};
            if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
                sigaddset(&watched, signal);
        }
        return watched;
    }();
    return set;
}

void Taken() {
    g_taken.fetch_add(1);
    g_taken.notify_all();
}

// The first thread that comes here ends the program: the watching one for a signal, or the one that finds an
// outside library missing.
void BeginTheEnd() {
    std::thread::id none;
    g_ender.compare_exchange_strong(none, std::this_thread::get_id());
    g_ending = true;
}

// Once the sections that must not be cut are over, and with the rest of the program held at the next one
// until it ends.
void Withdraw() {
    Work().mutex.lock();
    BeginTheEnd();
    // From here on no other thread makes a file or folder that the clean-up would miss. The staged files
    // first, which may fill folders that a withdrawal takes away, and the private temporary folder again
    // last, which a withdrawal may have emptied.
    CloseTemporaryPaths();
    RemoveTemporaryPaths();
    for (auto undo = Work().undos.rbegin(); undo != Work().undos.rend(); ++undo) {
        try {
            (**undo)();
        } catch (...) {
        }
    }
    RemoveTemporaryPaths();
}

[[noreturn]] void End(int signal) {
    Withdraw();
    g_withdrawn = true;
    g_withdrawn.notify_all();
    if (g_goingOn) AwaitAThreadWaitingForTheEnd();

    // Ended by the signal itself, as a shell expects of a program that was interrupted.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void Watch() {
    const sigset_t set = Watched();
    for (bool requested = false;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (g_stopOnFirst && !requested) {
            requested = true;
            Taken();
            continue;
        }
        BeginTheEnd();
        Taken();
        End(signal);
    }
}

// The rest of the program stops here while the thread that ends it cleans up, but within a section that must
// not be cut, which the end waits for.
void HoldIfEnding() {
    if (!g_ending || t_uninterrupted > 0 || std::this_thread::get_id() == g_ender.load()) return;
    WaitForTheEnd();
}

}  // namespace

void WatchSignals() {
    // As an outside library that is missing ends the program.
    std::at_quick_exit(Withdraw);
    const sigset_t set = Watched();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Watch).detach();
    g_watching = true;
}

void WaitIfEnding() {
    HoldIfEnding();
}

void EndWithOwnStatus() {
    if (!g_watching) return;
    // Never let go: a signal that comes later waits for the end at the lock.
    Work().mutex.lock();
    if (!g_ending) return;
    Work().mutex.unlock();
    HoldIfEnding();
}

void StopOnFirstSignal() {
    g_stopOnFirst = true;
}

bool StopRequested() {
    return g_taken > 0;
}

Withdrawal::Withdrawal(std::function<void()> undo) : m_undo(std::move(undo)) {
    const std::lock_guard lock(Work().mutex);
    Work().undos.push_back(&m_undo);
}

Withdrawal::~Withdrawal() {
    Dismiss();
}

void Withdrawal::Dismiss() {
    const std::lock_guard lock(Work().mutex);
    std::erase(Work().undos, &m_undo);
}

Uninterrupted::Uninterrupted() {
    // A section that would begin once the end has begun waits for it, as it would at the lock.
    HoldIfEnding();
    Work().mutex.lock();
    ++t_uninterrupted;
}

Uninterrupted::~Uninterrupted() {
    --t_uninterrupted;
    Work().mutex.unlock();
    HoldIfEnding();
}

void SignalPoint(const char* point) {
    static const char* const plan = std::getenv("MAPWEAVE_TEST_SIGNALS");
    static bool done = false;
    if (!plan || done) return;
    std::string_view text(plan);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.substr(0, colon) != point) return;
    done = true;
    if (text.ends_with('+')) {
        text.remove_suffix(1);
        g_goingOn = true;
    }

    const sigset_t watched = Watched();
    for (std::string_view rest = text.substr(colon + 1); !rest.empty();) {
        const size_t comma = std::min(rest.find(','), rest.size());
        const auto known =
            std::ranges::find(kSignals, rest.substr(0, comma), &std::pair<std::string_view, int>::first);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        if (known == std::end(kSignals) || !sigismember(&watched, known->second)) continue;
        const int before = g_taken;
        kill(getpid(), known->second);
        g_taken.wait(before);
    }
    if (g_goingOn && g_ending) {
        g_withdrawn.wait(false);
        return;
    }
    HoldIfEnding();
}

}  // namespace cli
