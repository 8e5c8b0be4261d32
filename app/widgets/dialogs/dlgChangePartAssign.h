#pragma once

// Asks for the part of a song channel in a section (item index - 1 is the part value), or for
// two channels whose assignments are swapped; the caller reads the boxes after OK.

#include <QDialog>

#include "ui_dlgChangePartAssign.h"

class dlgChangePartAssign : public QDialog, public Ui::dlgChangePartAssign {
  Q_OBJECT

 public:
  explicit dlgChangePartAssign(QWidget* parent = nullptr);

  // "-", "ch1".."ch8" and the eight style parts in the first box; "AddDrum" preselected.
  void initPartItems();
  // "1".."16" in both boxes.
  void initChannelItems();

 public slots:
  void accept() override;
  void reject() override;
};
