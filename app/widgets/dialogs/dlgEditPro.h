#pragma once

// Edits one voice number (bank MSB, bank LSB and the 1-origin program) in the caller's three
// bytes as the user changes the boxes; the caller uses them only after OK. A byte outside its
// box's range is shown clamped but handed back as it came unless the user changes that box.

#include <QDialog>

#include "ui_dlgEditPro.h"

class dlgEditPro : public QDialog, public Ui::dlgEditPro {
  Q_OBJECT

 public:
  dlgEditPro(unsigned char* msb, unsigned char* lsb, unsigned char* pro, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void valueChangedMsb(int value);
  void valueChangedLsb(int value);
  void valueChangedPro(int value);

 private:
  unsigned char* msb_;
  unsigned char* lsb_;
  unsigned char* pro_;
  bool filling_ = true;
};
