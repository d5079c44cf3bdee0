/*
 * Keeps the library's module handle, localized texts and object count. AttachModule fills the text
 * table that LoadText searches first; before it, and after DetachModule, LoadText gives the
 * embedded texts.
 */
#include "framework/Module.h"

#include "framework/Resources.h"
#include "platform/runtime/Installation.h"

namespace mapweave {
namespace {

HMODULE g_module = nullptr;
OLVANLocale::StringTable g_localizedTexts;
// Atomic, because objects may be created and released on several threads at once.
std::atomic<int32_t> g_objectCount = 0;

}  // namespace

void AttachModule(HMODULE module) {
    g_module = module;
    g_localizedTexts = OLVANLocale::LoadLocalizedRes(module);
}

void DetachModule() {
    g_localizedTexts.clear();
    g_module = nullptr;
}

String ModuleFileName() {
    return g_module ? g_module->path : String();
}

void LockModule() {
    ++g_objectCount;
}

void UnlockModule() {
    --g_objectCount;
}

bool IsModuleInUse() {
    return g_objectCount > 0;
}

String LoadText(StringID id) {
    const auto localized = g_localizedTexts.find(static_cast<int32_t>(id));
    // A text without a translation falls back to the embedded one.
    return localized == g_localizedTexts.end() ? String(FindEmbeddedText(id)) : localized->second;
}

}  // namespace mapweave
