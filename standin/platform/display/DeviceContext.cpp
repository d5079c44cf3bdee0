/*
 * Gives out handles to copies of the screen's properties, kept in a table that one lock guards
 * together with the current screen, so SetScreen changes only what contexts opened later report.
 */
#include "platform/display/DeviceContext.h"

#include <map>
#include <mutex>

namespace display {
namespace {

std::mutex g_lock;
Screen g_screen;
std::map<int32_t, Screen> g_open;

}  // namespace

void SetScreen(Screen screen) {
    const std::lock_guard lock(g_lock);
    g_screen = screen;
}

ScreenDC::ScreenDC() {
    const std::lock_guard lock(g_lock);
    // Takes the lowest free number: with 1 and 3 open, the next is 2.
    m_handle = 1;
    while (!g_open.emplace(m_handle, g_screen).second) ++m_handle;
}

ScreenDC::~ScreenDC() {
    const std::lock_guard lock(g_lock);
    g_open.erase(m_handle);
}

int32_t GetDeviceCaps(int32_t deviceContext, DeviceCapability capability) {
    const std::lock_guard lock(g_lock);
    const auto found = g_open.find(deviceContext);
    if (found == g_open.end()) return 0;
    return capability == VERTRES ? found->second.rows : found->second.dpi;
}

}  // namespace display
