#pragma once
// Scripted message boxes for tests: records every box and answers from a queue (then from a
// default). Installs itself as the current provider while the scope lives.
#include "platform/MessageBox.h"

#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace testsupport {

class FakeMessageBox final : public platform::MessageBoxProvider {
public:
  struct Shown {
    platform::MessageKind kind;
    QString caption;
    QString text;
    platform::MessageButtons buttons;
  };

  platform::MessageAnswer Show(platform::MessageKind aKind, const QString& aCaption, const QString& aText,
                               platform::MessageButtons aButtons) override {
    shown.push_back({aKind, aCaption, aText, aButtons});
    if (!answers.empty()) {
      const auto a = answers.front();
      answers.pop_front();
      return a;
    }
    return aButtons == platform::MessageButtons::YesNo ? defaultQuestionAnswer : platform::MessageAnswer::Ok;
  }
  void ProcessPendingEvents() override { ++pendingEventCalls; }

  std::vector<Shown> shown;
  std::deque<platform::MessageAnswer> answers;
  platform::MessageAnswer defaultQuestionAnswer = platform::MessageAnswer::No;
  int pendingEventCalls = 0;
};

// While alive, the current provider is a fresh FakeMessageBox; the previous one comes back after.
class FakeMessageBoxScope {
public:
  FakeMessageBoxScope()
      : fake(std::make_shared<FakeMessageBox>()), fPrevious(platform::CurrentMessageBoxProvider()) {
    platform::SetMessageBoxProvider(fake);
  }
  ~FakeMessageBoxScope() { platform::SetMessageBoxProvider(fPrevious); }
  FakeMessageBoxScope(const FakeMessageBoxScope&) = delete;
  FakeMessageBoxScope& operator=(const FakeMessageBoxScope&) = delete;

  FakeMessageBox* operator->() const { return fake.get(); }
  std::shared_ptr<FakeMessageBox> fake;

private:
  std::shared_ptr<platform::MessageBoxProvider> fPrevious;
};

}  // namespace testsupport
