/*
 * Keeps a queue of messages for each thread; taking them empties it, so each message is handed
 * over once, on its own thread.
 */
#include "platform/mapping/MappingErrors.h"

#include <utility>

namespace MappingErrorUtil {
namespace {

thread_local std::vector<ErrorMessage> g_waiting;

}  // namespace

void SetErrorMsg(HRESULT code, TextView text, TextView source, const GUID& id) {
    g_waiting.push_back({code, String(text), String(source), id});
}

std::vector<ErrorMessage> TakeErrorMessages() {
    return std::exchange(g_waiting, {});
}

}  // namespace MappingErrorUtil
