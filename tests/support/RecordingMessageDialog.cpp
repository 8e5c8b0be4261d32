/*
 * Installs a message dialog handler that records each call and returns the set answer; destruction
 * puts the replaced handler back.
 */
#include "tests/support/RecordingMessageDialog.h"

#include <utility>

namespace testsupport {

RecordingMessageDialog::RecordingMessageDialog(int answer) : answer_(answer) {
  // The handler captures this, so nested recorders must end in reverse order.
  replaced_ = setMessageDialogHandler([this](int level, const QString& title, const QString& text,
                                             const QString& first, const QString& second) {
    messages_.push_back({level, title, text, first, second});
    return answer_;
  });
}

RecordingMessageDialog::~RecordingMessageDialog() {
  setMessageDialogHandler(std::move(replaced_));
}

}  // namespace testsupport
