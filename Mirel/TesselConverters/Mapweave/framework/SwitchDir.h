#pragma once

#include "com/Text.h"

namespace mapweave {

// Makes a file's folder the current one for as long as it lives, since documents name their data relative
// to themselves. The current folder belongs to the whole process.
class CSwitchDir {
public:
    CSwitchDir() = default;
    CSwitchDir(const CSwitchDir&) = delete;
    ~CSwitchDir() { Restore(); }

    // Undoes an earlier switch first. False, with nothing changed, for a path without an existing folder.
    bool SwitchTo(TextView filePath);

private:
    void Restore();

    String m_savedFolder;
};

}  // namespace mapweave
