// The main of the GoogleTest programs: GoogleTest's own, except that a run in which something
// was skipped and nothing failed ends with 77, which ctest reports as a skip, not a pass.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return 77;
    }
    return failed;
}
