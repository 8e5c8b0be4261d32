#pragma once

// Edits the style's tempo in the caller's value as the user changes the box; the caller applies
// it only after OK. A tempo the box cannot show stays as it came until edited.

#include <QDialog>

#include "ui_dlgEditTempo.h"

class dlgEditTempo : public QDialog, public Ui::dlgEditTempo {
  Q_OBJECT

 public:
  explicit dlgEditTempo(short* tempo, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void valueChanged(int value);

 private:
  short* tempo_;
  bool filling_ = true;
};
