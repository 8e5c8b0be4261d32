#pragma once

// Chooses the six sections of a two-variation style from the converted sections: an intro,
// Main A and Main B with the fills that belong to them, and an ending. The record's choices are
// written only on OK; "-" stands for none.

#include <QDialog>

#include "ui_dlgSelectSectionForExportSty.h"

class selectSectionForTra6Section;

class dlgSelectSectionForExportSty : public QDialog, public Ui::dlgSelectSectionForExportSty {
  Q_OBJECT

 public:
  // The record holds the candidates and the current choice.
  explicit dlgSelectSectionForExportSty(selectSectionForTra6Section* selection,
                                        QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedMainA(int idx);
  void currentIndexChangedMainB(int idx);

 private:
  selectSectionForTra6Section* selection_;
};
