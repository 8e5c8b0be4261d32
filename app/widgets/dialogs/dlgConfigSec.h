#pragma once

// Shows the area of any of the twenty style sections, chosen by number; nothing it shows is
// written back.

#include <QDialog>

#include "core/model/types.h"
#include "ui_dlgConfigSec.h"

// The area of one section in song ticks.
struct tSecArea {
  u64 start = 0;
  u64 end = 0;
};

class dlgConfigSec : public QDialog, public Ui::dlgConfigSec {
  Q_OBJECT

 public:
  static constexpr int kSections = 20;

  // areas: kSections records indexed by section number.
  dlgConfigSec(const tSecArea* areas, const u8* section, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedCmbSec(int idx);

 private:
  const tSecArea* areas_;
};
