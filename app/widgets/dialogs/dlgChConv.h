#pragma once

// Decides, for every insertion effect the song puts on a channel, which of the style's eight
// insertion effects it becomes. Edits the caller's conversion record at once; the caller copies
// the record into the engine only after OK. A style effect already taken by another source is
// refused with a message.

#include <QCheckBox>
#include <QDialog>

#include <array>
#include <vector>

#include "core/mixer/chConv.h"
#include "ui_dlgChConv.h"

class dlgChConv : public QDialog, public Ui::dlgChConv {
  Q_OBJECT

 public:
  static constexpr int kChannels = chConv::kChannels;

  dlgChConv(chConv* conv, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;
  void currentIndexChangedCh1(int idx);
  void currentIndexChangedCh2(int idx);
  void currentIndexChangedCh3(int idx);
  void currentIndexChangedCh4(int idx);
  void currentIndexChangedCh5(int idx);
  void currentIndexChangedCh6(int idx);
  void currentIndexChangedCh7(int idx);
  void currentIndexChangedCh8(int idx);
  void currentIndexChangedCh9(int idx);
  void currentIndexChangedCh10(int idx);
  void currentIndexChangedCh11(int idx);
  void currentIndexChangedCh12(int idx);
  void currentIndexChangedCh13(int idx);
  void currentIndexChangedCh14(int idx);
  void currentIndexChangedCh15(int idx);
  void currentIndexChangedCh16(int idx);
  void clickedChkCh1(bool enable);
  void clickedChkCh2(bool enable);
  void clickedChkCh3(bool enable);
  void clickedChkCh4(bool enable);
  void clickedChkCh5(bool enable);
  void clickedChkCh6(bool enable);
  void clickedChkCh7(bool enable);
  void clickedChkCh8(bool enable);
  void clickedChkCh9(bool enable);
  void clickedChkCh10(bool enable);
  void clickedChkCh11(bool enable);
  void clickedChkCh12(bool enable);
  void clickedChkCh13(bool enable);
  void clickedChkCh14(bool enable);
  void clickedChkCh15(bool enable);
  void clickedChkCh16(bool enable);
  void currentIndexChangedInsFroms1(int idx);
  void currentIndexChangedInsFroms2(int idx);
  void currentIndexChangedInsFroms3(int idx);
  void currentIndexChangedInsFroms4(int idx);
  void currentIndexChangedInsFroms5(int idx);
  void currentIndexChangedInsFroms6(int idx);
  void currentIndexChangedInsFroms7(int idx);
  void currentIndexChangedInsFroms8(int idx);
  void currentIndexChangedInsFroms9(int idx);
  void currentIndexChangedInsFroms10(int idx);
  void currentIndexChangedInsFroms11(int idx);
  void currentIndexChangedInsFroms12(int idx);
  void currentIndexChangedInsFroms13(int idx);
  void currentIndexChangedInsFroms14(int idx);
  void currentIndexChangedInsFroms15(int idx);
  void currentIndexChangedInsFroms16(int idx);
  void currentIndexChangedInsTos1(int idx);
  void currentIndexChangedInsTos2(int idx);
  void currentIndexChangedInsTos3(int idx);
  void currentIndexChangedInsTos4(int idx);
  void currentIndexChangedInsTos5(int idx);
  void currentIndexChangedInsTos6(int idx);
  void currentIndexChangedInsTos7(int idx);
  void currentIndexChangedInsTos8(int idx);
  void currentIndexChangedInsTos9(int idx);
  void currentIndexChangedInsTos10(int idx);
  void currentIndexChangedInsTos11(int idx);
  void currentIndexChangedInsTos12(int idx);
  void currentIndexChangedInsTos13(int idx);
  void currentIndexChangedInsTos14(int idx);
  void currentIndexChangedInsTos15(int idx);
  void currentIndexChangedInsTos16(int idx);

 private:
  void initInsItems(int ch);
  void updatePartAndEnable(int ch);
  void updateVarText(int ch);
  void updateInsTo(int ch);
  void updateAsgnText(int ch);
  void updateCh(int ch);
  void selectFirstIns(int ch);
  void changeRecommendPart(int ch, int idx);
  void changeEnable(int ch, bool enable);
  void changeInsTo(int ch);
  // The song insertion that the channel's From box shows; false on "-".
  bool selectedSource(int ch, u8& source) const;
  void connectChannelSlots();

  chConv* conv_;
  // Set while the dialog builds itself and while it moves a To box itself.
  bool busy_ = true;
  // Per channel, the song insertion numbers behind From items 1, 2, ...
  std::array<std::vector<int>, kChannels> insertions_;
  std::array<QLabel*, kChannels> labelsCh_{};
  std::array<QComboBox*, kChannels> cmbsCh_{};
  std::array<QCheckBox*, kChannels> chksCh_{};
  std::array<QLineEdit*, kChannels> editsVar_{};
  std::array<QComboBox*, kChannels> cmbsInsFrom_{};
  std::array<QComboBox*, kChannels> cmbsInsTo_{};
  std::array<QLabel*, kChannels> labelsTo_{};
  std::array<QLineEdit*, kChannels> editsAsgn_{};
};
