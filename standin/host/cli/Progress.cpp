/*
 * Keeps a single status line on standard error, drawn either by a caller that reports its own
 * state or by a thread that counts seconds. Both draw through DrawLine, which shares a mutex and a
 * flag with ClearProgressLine, so a draw and an erase can't interleave. The terminal check lies
 * with the callers of DrawLine, not within it.
 */
#include "host/cli/Progress.h"

#include <unistd.h>

#include <cstdio>

#include "com/Format.h"

namespace cli {
namespace {

std::mutex g_lineMutex;
bool g_lineDrawn = false;

// Draws the line in place of the one before: a carriage return, the text, and an erase to the line's end.
void DrawLine(TextView text) {
    const std::lock_guard lock(g_lineMutex);
    String shown(text);
    for (char16_t& c : shown) {
        // A newline or escape in the text would move the cursor off the line that the next
        // carriage return rewrites.
        if (c < u' ' || (c >= 0x7F && c < 0xA0)) c = u' ';
    }
    std::fprintf(stderr, "\r%s\x1B[K", ToUtf8(shown).c_str());
    std::fflush(stderr);
    g_lineDrawn = true;
}

}  // namespace

bool StandardErrorIsTerminal() {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    return terminal;
}

void ClearProgressLine() {
    const std::lock_guard lock(g_lineMutex);
    if (!g_lineDrawn) return;
    std::fputs("\r\x1B[K", stderr);
    std::fflush(stderr);
    g_lineDrawn = false;
}

Progress::Progress() = default;

Progress::~Progress() {
    ClearProgressLine();
}

void Progress::Show(TextView state) {
    if (!StandardErrorIsTerminal()) return;
    const Clock::time_point now = Clock::now();
    // With a patience of 1000, 999 steps counted within the first second show nothing; with the
    // default of 0 the first call draws.
    if (m_drawn == Clock::time_point{} && m_done < m_patience && now - m_start < std::chrono::seconds(1))
        return;
    if (now - m_drawn < std::chrono::milliseconds(100)) return;
    m_drawn = now;
    DrawLine(state);
}

Heartbeat::Heartbeat(TextView doing) {
    if (!StandardErrorIsTerminal()) return;
    m_thread = std::thread([this, text = String(doing)] {
        std::unique_lock lock(m_mutex);
        for (int seconds = 1; !m_stop.wait_for(lock, std::chrono::seconds(1), [&] { return m_stopped; });
             ++seconds) {
            DrawLine(Format(u"%s (%d s)", text, seconds));
        }
    });
}

Heartbeat::~Heartbeat() {
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stop.notify_one();
    // Joined before the line is cleared, since a last draw could otherwise follow the erase.
    m_thread.join();
    ClearProgressLine();
}

}  // namespace cli
