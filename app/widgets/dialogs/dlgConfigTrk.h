#pragma once

// Edits the attribute and quantise settings of the first 16 tracks in the caller's records as the
// user changes the boxes; the caller writes them to the song only after OK. A track number past
// the records shows no track and stores nothing.

#include <QDialog>

#include "core/convert/calvento.h"
#include "ui_dlgConfigTrk.h"

class dlgConfigTrk : public QDialog, public Ui::dlgConfigTrk {
  Q_OBJECT

 public:
  static constexpr int kTracks = 16;

  // records: kTracks entries, indexed by track number from 0.
  dlgConfigTrk(tConfigTrk* records, unsigned char track, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedCmbTrk(int idx);
  void currentIndexChangedCmbAtri(int idx);
  void currentIndexChangedCmbQntLen(int idx);
  void currentIndexChangedCmbQntSlitRatio(int idx);
  void currentIndexChangedCmbQntOffsetRatio(int idx);
  void checkedChkQnt(bool b);

 private:
  // Null when the current track lies past the records.
  tConfigTrk* currentRecord() const;
  void showCurrentRecord();

  tConfigTrk* records_;
  int track_;
  bool filling_ = true;
};
