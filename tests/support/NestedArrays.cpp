/*
 * Wraps a value in one-element arrays from the inside out, so a depth of 0 returns the value
 * itself.
 */
#include "support/NestedArrays.h"

#include <gtest/gtest.h>

namespace test {

Variant NestedArrays(int depth, Variant innermost) {
    Variant nested = std::move(innermost);
    for (int i = 0; i < depth; ++i) {
        SAFEARRAY outer(VT_VARIANT);
        EXPECT_EQ(outer.Append(std::move(nested)), S_OK);
        nested = Variant(std::move(outer));
    }
    return nested;
}

}  // namespace test
