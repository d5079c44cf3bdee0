#pragma once

#include "com/Text.h"

// For whoever debugs: it goes to standard error when MAPWEAVE_DEBUG is set, and else nowhere.
void OutputDebugStringW(TextView text);
