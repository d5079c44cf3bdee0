#include "platform/runtime/Paths.h"

// Apart from the rest, so that only this file differs between checkouts.
namespace test {

String SourcePath(TextView relative) {
    return JoinPath(FromUtf8(SOURCE_FOLDER), relative);
}

String BuildPath(TextView relative) {
    return JoinPath(FromUtf8(BUILD_FOLDER), relative);
}

}  // namespace test
