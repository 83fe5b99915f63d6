#pragma once
// Injectable clock: every date, time and wait of the routines goes through here, so tests
// can fix the date and make waits instant.
//
//   Clock::FakeScope fake(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31, 215)));
//   Clock::Sleep(5000);           // returns at once; fake.Now() moved on 5 s
//   EXPECT_EQ(fake.SleptMs(), 5000);
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace Clock {

QDateTime Now();
QDate Today();
QTime Time();
void Sleep(int aMilliseconds);

// While alive, Now/Today/Sleep use a fake time that only moves by Sleep and Advance.
// Scopes nest; the innermost wins. Safe to use from several threads.
class FakeScope {
public:
  explicit FakeScope(const QDateTime& aStart);
  ~FakeScope();
  FakeScope(const FakeScope&) = delete;
  FakeScope& operator=(const FakeScope&) = delete;

  QDateTime Now() const;
  void Set(const QDateTime& aValue);
  void Advance(qint64 aMilliseconds);
  qint64 SleptMs() const;  // total of all Sleep calls while active
  int SleepCalls() const;

  struct State;

private:
  State* fState;
  State* fPrevious;
};

}  // namespace Clock
