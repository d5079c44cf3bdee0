/*
 * Writes UTF-8 without adding a line break, checking the variable at each call.
 */
#include "platform/runtime/Debugging.h"

#include <cstdio>
#include <cstdlib>

void OutputDebugStringW(TextView text) {
    if (std::getenv("MAPWEAVE_DEBUG")) std::fputs(ToUtf8(text).c_str(), stderr);
}
