#pragma once

// Edits a copy of the 28 system-setting bytes. Only OK writes the controls back, except the
// two bar-snap boxes, which keep each other exclusive and write the partner's byte at once.

#include <QDialog>

#include "core/project/CalventoConfig.h"
#include "ui_dlgConfigSys.h"

class dlgConfigSys : public QDialog, public Ui::dlgConfigSys {
  Q_OBJECT

 public:
  dlgConfigSys(tConfigSys* record, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void valueChangedSpinMaxLenFill(int val);
  void valueChangedSpinLimitLenFill(int val);
  void clickedChkSnapBarLineStart(bool b);
  void clickedChkSnapBarLineEnd(bool b);

 private:
  tConfigSys* record_;
  // Set while the dialog writes its own controls, so that only the user's changes act.
  bool busy_ = true;
};
