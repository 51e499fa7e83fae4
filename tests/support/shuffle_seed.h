#pragma once
// A shuffled run says its seed as it starts, in brief output too (which omits
// GoogleTest's own note), so that an order that fails can be run again with
// --gtest_shuffle --gtest_random_seed=N.
#include <gtest/gtest.h>

#include <cstdio>

namespace testing_support {

class ShuffleSeedPrinter : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest& test, int) override {
        if (!GTEST_FLAG_GET(shuffle)) return;
        std::printf("Tests shuffled: run again in this order with --gtest_shuffle --gtest_random_seed=%d\n",
                    test.random_seed());
        std::fflush(stdout);
    }
};

// Call after InitGoogleTest.
inline void PrintShuffleSeed() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShuffleSeedPrinter);
}

} // namespace testing_support
