#pragma once
// Modal message boxes, provided by the window (console/) and reached from the layers below
// through the current provider. Without a provider (no window: unattended run, tests) nothing
// is shown and every box answers None, so a question reads as "no".
#include <QString>
#include <memory>

namespace platform {

enum class MessageKind { Warning, Error, Information, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { None, Ok, Yes, No };

class MessageBoxProvider {
public:
  virtual ~MessageBoxProvider() = default;
  // Processes the window's pending messages before a box is shown.
  virtual void ProcessPendingEvents() {}
  // Shows a modal box with the icon of aKind and returns the button pressed.
  virtual MessageAnswer Show(MessageKind aKind, const QString& aCaption, const QString& aText,
                             MessageButtons aButtons) = 0;
};

// The provider in use; empty when none is set. Set and read on the window's thread.
void SetMessageBoxProvider(std::shared_ptr<MessageBoxProvider> aProvider);
std::shared_ptr<MessageBoxProvider> CurrentMessageBoxProvider();

// Shows the box through the current provider (pending messages first); None without one.
MessageAnswer ShowMessageBox(MessageKind aKind, const QString& aCaption, const QString& aText,
                             MessageButtons aButtons);

}  // namespace platform
