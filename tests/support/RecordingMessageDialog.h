#pragma once

// Stands in for the application's alert dialog while it lives: records every message and
// answers each with the button index it is told.

#include <QString>

#include <vector>

#include "app/qml/MessageDialog.h"

namespace testsupport {

class RecordingMessageDialog {
 public:
  struct Message {
    int level;
    QString title;
    QString text;
    QString firstButton;
    QString secondButton;
  };

  explicit RecordingMessageDialog(int answer = 0);
  ~RecordingMessageDialog();
  RecordingMessageDialog(const RecordingMessageDialog&) = delete;
  RecordingMessageDialog& operator=(const RecordingMessageDialog&) = delete;

  void setAnswer(int answer) { answer_ = answer; }
  const std::vector<Message>& messages() const { return messages_; }

 private:
  int answer_;
  std::vector<Message> messages_;
  MessageDialogHandler replaced_;
};

}  // namespace testsupport
