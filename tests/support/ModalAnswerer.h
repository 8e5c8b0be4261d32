#pragma once

// Answers the modal dialog that code under test runs: from a zero-time timer, which fires
// inside the dialog's own event loop, it hands QApplication::activeModalWidget() to the
// answer. It keeps trying while it lives and stops when it goes out of scope, so an answer
// meant for one case never reaches a dialog of the next.

#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget* modal)> answer);
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // How many dialogs were answered.
  int answered() const { return answered_; }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  int answered_ = 0;
};

}  // namespace testsupport
