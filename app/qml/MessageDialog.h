#pragma once

// The one way the interface asks a question or reports an error: showMessageDialog forwards to
// a replaceable handler, which the application points at its alert dialog and tests point at
// a recorder. Widget code calls only showMessageDialog.

#include <QString>

#include <functional>

// Level 0 waits for the answer and gives the index of the pressed button (0 the first);
// other levels return 0 at once. The second button is shown only when its text differs from
// the first. -1 when no handler is installed: nobody answered.
int showMessageDialog(int level, const QString& title, const QString& message,
                      const QString& firstButton, const QString& secondButton);

using MessageDialogHandler =
    std::function<int(int level, const QString& title, const QString& message,
                      const QString& firstButton, const QString& secondButton)>;

// Installs the handler and returns the one it replaces. UI thread only.
MessageDialogHandler setMessageDialogHandler(MessageDialogHandler handler);
