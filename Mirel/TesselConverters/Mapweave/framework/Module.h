#pragma once

#include "com/ServerModule.h"

// What the library knows about itself while it is loaded.
namespace mapweave {

void AttachModule(HMODULE module);
void DetachModule();

// Empty while the module is not attached.
String ModuleFileName();

// One unit for every living object and every server lock; the library may be unloaded at zero.
void LockModule();
void UnlockModule();
bool IsModuleInUse();

}  // namespace mapweave
