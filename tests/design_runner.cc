// Placeholder: the end-to-end design runner is being written.
#include <gtest/gtest.h>
TEST(Designs, Placeholder) { SUCCEED(); }
