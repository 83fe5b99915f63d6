/*
 * Pins the clock to a moment just before midnight and checks that sleeping moves fake time only,
 * that an inner scope hides the outer one until it ends, and that real time returns afterwards.
 */
#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

TEST(Clock, FakeScopeFixesTimeAndMakesSleepInstant) {
  const QDateTime start(QDate(2024, 3, 5), QTime(23, 59, 59, 900));
  QElapsedTimer real;
  real.start();
  {
    Clock::FakeScope fake(start);
    EXPECT_EQ(Clock::Now(), start);
    // 23:59:59.900 plus 100 ms is exactly midnight.
    Clock::Sleep(100);
    Clock::Sleep(60000);
    EXPECT_EQ(Clock::Today(), QDate(2024, 3, 6));  // the sleeps moved the fake day on
    EXPECT_EQ(fake.SleptMs(), 60100);
    EXPECT_EQ(fake.SleepCalls(), 2);
    {
      Clock::FakeScope inner(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
      EXPECT_EQ(Clock::Today(), QDate(2000, 1, 1));
    }
    fake.Advance(-100);
    EXPECT_EQ(Clock::Now(), start.addMSecs(60000));
  }
  EXPECT_LT(real.elapsed(), 30000);
  EXPECT_GT(Clock::Today().year(), 2020);  // back on the real clock
}

}  // namespace
