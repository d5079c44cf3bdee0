#pragma once

#include <map>

#include "com/Text.h"

namespace host {

// Gives out relative file names that are safe on any file system and differ by more than case.
class UniqueUris {
public:
    // "FOLDER/NAME.EXTENSION", whatever the folder and the name hold, with a number when that is taken.
    String Make(TextView folder, TextView name, TextView extension);

    // Keeps Make from giving out this one; false when it was taken already.
    bool Reserve(TextView uri);

    // Whether it has the form of those that Make gives.
    static bool IsSafe(TextView uri);

private:
    std::map<String, int, LessNoCase> m_taken;  // with the last number that was appended to it
};

}  // namespace host
