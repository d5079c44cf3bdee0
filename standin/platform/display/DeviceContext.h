#pragma once

#include <cstdint>

// The one screen, as far as measuring needs it. Nothing is drawn on it.
namespace display {

struct Screen {
    int32_t dpi = 96;
    int32_t rows = 1080;
};

// For the whole process.
void SetScreen(Screen screen);

// A device context of the screen. It keeps the screen's properties as they were when it was opened.
class ScreenDC {
public:
    ScreenDC();
    ScreenDC(const ScreenDC&) = delete;
    ~ScreenDC();

    int32_t Handle() const { return m_handle; }

private:
    int32_t m_handle;
};

enum DeviceCapability { VERTRES = 10, LOGPIXELSY = 90 };

// 0 when the handle is not that of an open device context.
int32_t GetDeviceCaps(int32_t deviceContext, DeviceCapability capability);

}  // namespace display
