/*
 * Holds one shared message box provider behind a mutex and sends every box through it.
 */
#include "platform/MessageBox.h"

#include <mutex>

namespace platform {

namespace {
std::mutex gMutex;
std::shared_ptr<MessageBoxProvider> gProvider;
}  // namespace

void SetMessageBoxProvider(std::shared_ptr<MessageBoxProvider> aProvider) {
  std::lock_guard lock(gMutex);
  gProvider = std::move(aProvider);
}

std::shared_ptr<MessageBoxProvider> CurrentMessageBoxProvider() {
  std::lock_guard lock(gMutex);
  return gProvider;
}

MessageAnswer ShowMessageBox(MessageKind aKind, const QString& aCaption, const QString& aText,
                             MessageButtons aButtons) {
  // This copy of the pointer keeps the provider alive while the modal box runs outside the lock,
  // even if another is set meanwhile.
  const auto provider = CurrentMessageBoxProvider();
  if (!provider) return MessageAnswer::None;
  provider->ProcessPendingEvents();
  return provider->Show(aKind, aCaption, aText, aButtons);
}

}  // namespace platform
