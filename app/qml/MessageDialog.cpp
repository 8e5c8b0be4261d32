#include "app/qml/MessageDialog.h"

#include <utility>

namespace {
MessageDialogHandler& installedHandler() {
  static MessageDialogHandler handler;
  return handler;
}
}  // namespace

int showMessageDialog(int level, const QString& title, const QString& message,
                      const QString& firstButton, const QString& secondButton) {
  // A copy: the handler may install another one while its dialog is open.
  const MessageDialogHandler handler = installedHandler();
  if (!handler) return -1;
  return handler(level, title, message, firstButton, secondButton);
}

MessageDialogHandler setMessageDialogHandler(MessageDialogHandler handler) {
  return std::exchange(installedHandler(), std::move(handler));
}
