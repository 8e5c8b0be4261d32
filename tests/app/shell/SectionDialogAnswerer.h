#pragma once

// Answers the window's six-section popup once it waits: the step gets the dialog the window
// published and taps what the user would. Without a waiting dialog it never runs.

#include <QObject>
#include <QQmlContext>
#include <QQuickWidget>
#include <QTimer>
#include <functional>

#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"

class SectionDialogAnswerer {
 public:
  using Step = std::function<void(SelectSectionDialog&)>;

  SectionDialogAnswerer(MainWindow& window, Step step) : window_(window), step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerIfWaiting(); });
    timer_.start(10);
  }

  int timesShown() const { return timesShown_; }

 private:
  void answerIfWaiting() {
    QObject* published = window_.quickWidget()
                             ->rootContext()
                             ->contextProperty(QStringLiteral("selectSectionDialog"))
                             .value<QObject*>();
    auto* dialog = qobject_cast<SelectSectionDialog*>(published);
    if (dialog == nullptr || !dialog->dialogVisible()) return;
    ++timesShown_;
    step_(*dialog);
  }

  MainWindow& window_;
  Step step_;
  QTimer timer_;
  int timesShown_ = 0;
};
