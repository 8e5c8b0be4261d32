#pragma once

// Edits the style's meter in the caller's two bytes as the user changes the boxes; the caller
// applies them only after OK. Values the boxes cannot show stay as they came until edited.

#include <QDialog>

#include "ui_dlgEditMeter.h"

class dlgEditMeter : public QDialog, public Ui::dlgEditMeter {
  Q_OBJECT

 public:
  dlgEditMeter(unsigned char* numerator, unsigned char* denominator, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void valueChangedNumeric(int value);
  void currentIndexChangedDominator(int index);

 private:
  unsigned char* numerator_;
  unsigned char* denominator_;
  bool filling_ = true;
};
