/*
 * Checks that clone copies the text, that moving empties the source, and that append, assign and
 * clear change the text as expected.
 */
#include "util/secret_string.hpp"

#include <gtest/gtest.h>

using corvane::SecretString;

TEST(SecretString, OwnsAndMovesItsText) {
    SecretString a("token");
    SecretString b = a.clone();
    EXPECT_EQ(b.view(), "token");
    SecretString c = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(c.view(), "token");
    // The 32 added bytes exceed the capacity of 5, so append reallocates.
    c.append("-more-text-that-grows-the-buffer");
    EXPECT_EQ(c.view(), "token-more-text-that-grows-the-buffer");
    c.assign("x");
    EXPECT_EQ(c.view(), "x");
    c.clear();
    EXPECT_TRUE(c.empty());
}
