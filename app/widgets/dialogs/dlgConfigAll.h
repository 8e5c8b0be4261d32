#pragma once

// Edits a copy of the song-wide quantise setting and shows the song's key; OK writes the
// quantise boxes into the copy, which the caller then hands to the engine.

#include <QDialog>

#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "ui_dlgConfigAll.h"

// The whole-song settings the dialog works on, copied from the engine's configuration.
struct tConfigAll {
  tQntData qnt;
  u8 songKey = 0;  // 0-11 major, 12-23 minor; shown only
};

class dlgConfigAll : public QDialog, public Ui::dlgConfigAll {
  Q_OBJECT

 public:
  dlgConfigAll(tConfigAll* record, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;

 private:
  tConfigAll* record_;
};
