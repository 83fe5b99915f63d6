/*
 * Answers time queries and waits from the system clock, or from the state gFake points to while a
 * FakeScope lives. A scope links its state in front of the previous one and restores that on
 * destruction. One mutex guards the pointer and the states' contents.
 */
#include "foundation/Clock.h"

#include <QThread>
#include <mutex>

namespace Clock {

struct FakeScope::State {
  QDateTime now;
  qint64 slept = 0;
  int sleepCalls = 0;
};

namespace {
std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}
FakeScope::State* gFake = nullptr;  // guarded by clockMutex()
}  // namespace

QDateTime Now() {
  std::lock_guard lock(clockMutex());
  return gFake ? gFake->now : QDateTime::currentDateTime();
}

// Today and Time each read the clock anew; a caller needing a matching pair should split one Now()
// result.
QDate Today() { return Now().date(); }
QTime Time() { return Now().time(); }

void Sleep(int aMilliseconds) {
  {
    std::lock_guard lock(clockMutex());
    if (gFake) {
      // Zero or negative waits count as calls but move nothing: Sleep(5000), then Sleep(0) gives
      // slept 5000, sleepCalls 2.
      if (aMilliseconds > 0) {
        gFake->now = gFake->now.addMSecs(aMilliseconds);
        gFake->slept += aMilliseconds;
      }
      ++gFake->sleepCalls;
      return;
    }
  }
  // Waits after the lock is released, so other threads can still read the clock.
  if (aMilliseconds > 0) QThread::msleep(static_cast<unsigned long>(aMilliseconds));
}

FakeScope::FakeScope(const QDateTime& aStart) : fState(new State{aStart, 0, 0}) {
  std::lock_guard lock(clockMutex());
  fPrevious = gFake;
  gFake = fState;
}

FakeScope::~FakeScope() {
  {
    std::lock_guard lock(clockMutex());
    if (gFake == fState) gFake = fPrevious;
  }
  delete fState;
}

QDateTime FakeScope::Now() const {
  std::lock_guard lock(clockMutex());
  return fState->now;
}

void FakeScope::Set(const QDateTime& aValue) {
  std::lock_guard lock(clockMutex());
  fState->now = aValue;
}

void FakeScope::Advance(qint64 aMilliseconds) {
  std::lock_guard lock(clockMutex());
  // Leaves slept and sleepCalls alone; a negative value moves time back.
  fState->now = fState->now.addMSecs(aMilliseconds);
}

qint64 FakeScope::SleptMs() const {
  std::lock_guard lock(clockMutex());
  return fState->slept;
}

int FakeScope::SleepCalls() const {
  std::lock_guard lock(clockMutex());
  return fState->sleepCalls;
}

}  // namespace Clock
