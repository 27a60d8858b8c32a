// A condition, or a reading and its value, in; the event loop run until it holds, a failure on timeout out.
#pragma once

#include <QTest>

#include <gtest/gtest.h>

namespace zezi {

// Qt's QTRY_ macros return silently on a timeout outside a Qt test function, so a GoogleTest
// test waits through these instead: EXPECT_TRUE(Eventually(...)) or ASSERT_TRUE(...).
constexpr int kEventuallyMs = 5000;

template <typename Condition>
::testing::AssertionResult Eventually(Condition condition, int timeoutMs = kEventuallyMs) {
    if (QTest::qWaitFor(condition, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still false after " << timeoutMs << " ms";
}

template <typename Reading, typename T>
::testing::AssertionResult EventuallyEquals(Reading reading, const T& expected,
                                            int timeoutMs = kEventuallyMs) {
    if (QTest::qWaitFor([&] { return reading() == expected; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(reading()) << " after " << timeoutMs
                                         << " ms, not " << ::testing::PrintToString(expected);
}

} // namespace zezi
