#pragma once

// Asks for one style section, or two for a swap; the caller reads the boxes after OK. Item
// index = section number.

#include <QDialog>

#include "ui_dlgUpdateSec.h"

class dlgUpdateSec : public QDialog, public Ui::dlgUpdateSec {
  Q_OBJECT

 public:
  explicit dlgUpdateSec(QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
};
