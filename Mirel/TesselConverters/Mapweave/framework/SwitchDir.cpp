/*
 * Switches the process to a file's folder and back, remembering the old folder only once the
 * switch has succeeded, so a failed call leaves nothing to restore.
 */
#include "framework/SwitchDir.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"

namespace mapweave {

bool CSwitchDir::SwitchTo(TextView filePath) {
    Restore();
    String current = CurrentFolder();
    if (!SetCurrentFolder(FolderOf(filePath))) return false;
    m_savedFolder = std::move(current);
    return true;
}

void CSwitchDir::Restore() {
    if (!m_savedFolder.empty()) SetCurrentFolder(m_savedFolder);
    m_savedFolder.clear();
}

}  // namespace mapweave
