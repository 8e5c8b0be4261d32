/*
 * Shows one row of controls per channel and edits the shared chConv record through them. The
 * constructor finds the controls, fills them, connects the signals and then selects each channel's
 * first insertion. A user's change arrives in a slot numbered by channel, which passes the
 * zero-based channel to a common method; that method writes to conv_ or has updateCh read the row
 * again from it. busy_ marks changes the dialog makes to a To box itself, so that they are not
 * taken for the user's choice.
 */
#include "app/widgets/dialogs/dlgChConv.h"

#include <QStringList>

#include "app/qml/MessageDialog.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/dialogs/numberedControl.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"

namespace {
constexpr int kStyleInsertions = 8;
constexpr u8 kNoPart = chConv::kNoPart;
constexpr u8 kNone = chConv::kNone;
// Part box items start at kFirstStylePart, so an item's index is the part value less that number;
// "-" is the last item.
constexpr int kNoPartItem = kNoPart - kFirstStylePart;

// A string-based slot signature such as SLOT(clickedChkCh3(bool)), built for one channel.
QByteArray slotOf(const char* family, int number, const char* arguments) {
  // SLOT() turns its argument into text at compile time and cannot take a channel number, so the
  // code digit it would put in front is added by hand. A name that matches no slot fails only at
  // run time, when connect() warns.
  return QByteArray::number(QSLOT_CODE) + family + QByteArray::number(number) + arguments;
}

// Insertion numbers count from 0 in the record and from 1 on screen: 0 is shown as "Ins1".
QString insText(int number) {
  return QString::asprintf("Ins%d", number + 1);
}
}  // namespace

dlgChConv::dlgChConv(chConv* conv, QWidget* parent) : QDialog(parent), conv_(conv) {
  setupUi(this);
  for (QWidget* widget : {static_cast<QWidget*>(labelCh), static_cast<QWidget*>(labelPart),
                          static_cast<QWidget*>(labelInsEffect)}) {
    setPixelFontSize(widget, kDialogFontPixels);
  }
  // The form numbers its controls from 1, the arrays from 0: labelCh1 goes into labelsCh_[0].
  for (int ch = 0; ch < kChannels; ++ch) {
    const int n = ch + 1;
    labelsCh_[ch] = numberedControl<QLabel>(this, "labelCh", n);
    cmbsCh_[ch] = numberedControl<QComboBox>(this, "cmbCh", n);
    chksCh_[ch] = numberedControl<QCheckBox>(this, "chkCh", n);
    editsVar_[ch] = numberedControl<QLineEdit>(this, "editVar", n);
    cmbsInsFrom_[ch] = numberedControl<QComboBox>(this, "cmbInsFrom", n);
    cmbsInsTo_[ch] = numberedControl<QComboBox>(this, "cmbInsTo", n);
    labelsTo_[ch] = numberedControl<QLabel>(this, "labelTo", n);
    editsAsgn_[ch] = numberedControl<QLineEdit>(this, "editAsgn", n);
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    for (QWidget* widget :
         {static_cast<QWidget*>(labelsCh_[ch]), static_cast<QWidget*>(cmbsCh_[ch]),
          static_cast<QWidget*>(chksCh_[ch]), static_cast<QWidget*>(editsAsgn_[ch]),
          static_cast<QWidget*>(cmbsInsFrom_[ch]), static_cast<QWidget*>(labelsTo_[ch]),
          static_cast<QWidget*>(cmbsInsTo_[ch])}) {
      setPixelFontSize(widget, kDialogFontPixels);
    }
    // The limit is inclusive because kNoPart is itself an item, which kNoPartItem points to.
    for (int part = kFirstStylePart; part <= kNoPart; ++part) {
      cmbsCh_[ch]->addItem(QString::fromStdString(partName[part]));
    }
  }
  // initInsItems comes first since updateAsgnText lists the insertions it collects. updateInsTo
  // does nothing yet, as busy_ is still set; the To boxes stay on "-".
  for (int ch = 0; ch < kChannels; ++ch) {
    initInsItems(ch);
    updatePartAndEnable(ch);
    updateVarText(ch);
    updateInsTo(ch);
    updateAsgnText(ch);
  }
  // Connected only after the boxes are filled: adding the first item or setting an index emits
  // currentIndexChanged, which would otherwise write to conv_ during the build.
  connectChannelSlots();
  // Must be cleared before the selection below. Moving a From box to item 1 runs its slot and
  // updateCh, and only then may updateInsTo show the stored target.
  busy_ = false;
  for (int ch = 0; ch < kChannels; ++ch) selectFirstIns(ch);
}

void dlgChConv::connectChannelSlots() {
  for (int ch = 0; ch < kChannels; ++ch) {
    const int n = ch + 1;
    connect(cmbsCh_[ch], SIGNAL(currentIndexChanged(int)), this,
            slotOf("currentIndexChangedCh", n, "(int)").constData());
    // clicked is emitted for the user's clicks but not for setChecked(), so updatePartAndEnable
    // can set the box without writing back. currentIndexChanged has no such distinction, hence
    // busy_ for the To boxes.
    connect(chksCh_[ch], SIGNAL(clicked(bool)), this,
            slotOf("clickedChkCh", n, "(bool)").constData());
    connect(cmbsInsFrom_[ch], SIGNAL(currentIndexChanged(int)), this,
            slotOf("currentIndexChangedInsFroms", n, "(int)").constData());
    connect(cmbsInsTo_[ch], SIGNAL(currentIndexChanged(int)), this,
            slotOf("currentIndexChangedInsTos", n, "(int)").constData());
  }
}

void dlgChConv::accept() {
  QDialog::accept();
}

void dlgChConv::reject() {
  QDialog::reject();
}

// Keeps the From items and insertions_ in step, shifted by one for "-": insertions 2 and 5 give
// the items "-", "Ins3", "Ins6", and item 2 stands for insertions_[ch][1]. It appends to the boxes
// without clearing them, so it is meant to run once per channel.
void dlgChConv::initInsItems(int ch) {
  insertions_[ch].clear();
  cmbsInsFrom_[ch]->addItem("-");
  std::vector<int> numbers;
  conv_->makeInsNoList(static_cast<u8>(ch), numbers);
  for (int number : numbers) {
    cmbsInsFrom_[ch]->addItem(insText(number));
    insertions_[ch].push_back(number);
  }
  cmbsInsTo_[ch]->addItem("-");
  // With no song insertion there is nothing to convert, so the To box offers "-" alone.
  if (insertions_[ch].empty()) return;
  for (int target = 0; target < kStyleInsertions; ++target)
    cmbsInsTo_[ch]->addItem(insText(target));
}

// A part below 8 shows "-"; one past "-" shows no item.
void dlgChConv::updatePartAndEnable(int ch) {
  const u8 part = conv_->getRecommendPart(static_cast<u8>(ch), false);
  // Part 10 selects item 2.
  cmbsCh_[ch]->setCurrentIndex(part < kFirstStylePart ? kNoPartItem : part - kFirstStylePart);
  chksCh_[ch]->setChecked(conv_->isEnable(static_cast<u8>(ch)));
}

// A channel can be both, which reads "Var Multi"; one that is neither gets an empty text.
void dlgChConv::updateVarText(int ch) {
  QString text;
  if (ch == conv_->getVarPart()) text = "Var ";
  if (conv_->isMultiPart(static_cast<u8>(ch))) text += "Multi";
  editsVar_[ch]->setText(text);
}

bool dlgChConv::selectedSource(int ch, u8& source) const {
  // "-" gives -1 and a box without a selection -2; both are refused below, and source is then left
  // as the caller set it.
  const int entry = cmbsInsFrom_[ch]->currentIndex() - 1;
  if (entry < 0 || entry >= static_cast<int>(insertions_[ch].size())) return false;
  source = static_cast<u8>(insertions_[ch][static_cast<size_t>(entry)]);
  return true;
}

// Shows the stored target of the source selected in the From box: target 3 selects item 4, and no
// target selects "-".
void dlgChConv::updateInsTo(int ch) {
  u8 source = kNone;
  if (busy_ || !selectedSource(ch, source)) return;
  const u8 target = conv_->getMatchAsFrom(source);
  // setCurrentIndex emits the signal that leads to changeInsTo. Without the flag, the stored
  // target would count as a new choice, be found already taken, and bring up the message.
  busy_ = true;
  cmbsInsTo_[ch]->setCurrentIndex(target == kNone ? 0 : target + 1);
  busy_ = false;
}

// Builds the row's summary from all of the channel's insertions, not just the one in the From box.
// With variable channel 9, insertion 2 going to 0 and insertion 5 unmatched, it reads "Var < ch10
// , Ins3 > Ins1 , Ins6 > x", followed by " : " and the part names if there are any.
void dlgChConv::updateAsgnText(int ch) {
  QString text;
  const u8 varPart = conv_->getVarPart();
  if (ch == varPart) {
    text = conv_->getRecommendPart(static_cast<u8>(ch), false) == kNoPart
               ? QString("Var x")
               : QString::asprintf("Var < ch%d", varPart + 1);
  }
  for (int source : insertions_[ch]) {
    if (!text.isEmpty()) text += " , ";
    const u8 target = conv_->getMatchAsFrom(static_cast<u8>(source));
    text += insText(source) + " > " + (target == kNone ? QString("x") : insText(target));
  }
  std::vector<u8> parts;
  conv_->getAsgnPart(static_cast<u8>(ch), parts);
  if (!parts.empty()) {
    QStringList names;
    for (u8 part : parts) names << QString::fromStdString(nameForValue(partName, part));
    text += " : " + names.join(", ");
  }
  editsAsgn_[ch]->setText(text);
}

// Reads one row again from conv_; the other channels' rows are left as they are.
void dlgChConv::updateCh(int ch) {
  updatePartAndEnable(ch);
  updateVarText(ch);
  updateInsTo(ch);
  updateAsgnText(ch);
}

void dlgChConv::selectFirstIns(int ch) {
  // Item 1 is the first insertion, after "-". Without insertions the index is already 0, so no
  // signal follows.
  cmbsInsFrom_[ch]->setCurrentIndex(insertions_[ch].empty() ? 0 : 1);
}

// A part box showing no item (index -1) would otherwise recommend part 7.
void dlgChConv::changeRecommendPart(int ch, int idx) {
  if (idx < 0) return;
  // The reverse of updatePartAndEnable: item 2 stores part 10.
  conv_->setRecommendPart(static_cast<u8>(ch), static_cast<u8>(idx + kFirstStylePart), false);
}

void dlgChConv::changeEnable(int ch, bool enable) {
  conv_->setEnable(static_cast<u8>(ch), enable);
}

// Applies the To box to the selected source: "-" removes the match, a free target is stored, and a
// taken one is refused.
void dlgChConv::changeInsTo(int ch) {
  if (busy_) return;
  u8 source = kNone;
  const int item = cmbsInsTo_[ch]->currentIndex();
  if (!selectedSource(ch, source)) {
    // Without a source a match would be stored under 255 and carried into exports; the To box
    // goes back to "-" instead.
    busy_ = true;
    cmbsInsTo_[ch]->setCurrentIndex(0);
    busy_ = false;
  } else if (item == 0) {
    // The erase needs both ends of the match, so the current target is looked up first.
    conv_->eraseMatch(source, conv_->getMatchAsFrom(source));
  } else if (conv_->getMatchAsTo(static_cast<u8>(item - 1)) != kNone) {
    showMessageDialog(3, "Insertion conversion", "This number is already used by other Insertion.",
                      "OK", "OK");
  } else if (item > 0) {
    conv_->updateNoConv(source, static_cast<u8>(item - 1));
  }
  updateCh(ch);
}

// The signal carries no channel, so each channel has its own slot, and slot n passes n - 1.
// connectChannelSlots builds these names as text, so a renamed slot still compiles but is no
// longer connected.
void dlgChConv::currentIndexChangedCh1(int idx) {
  changeRecommendPart(0, idx);
}
void dlgChConv::currentIndexChangedCh2(int idx) {
  changeRecommendPart(1, idx);
}
void dlgChConv::currentIndexChangedCh3(int idx) {
  changeRecommendPart(2, idx);
}
void dlgChConv::currentIndexChangedCh4(int idx) {
  changeRecommendPart(3, idx);
}
void dlgChConv::currentIndexChangedCh5(int idx) {
  changeRecommendPart(4, idx);
}
void dlgChConv::currentIndexChangedCh6(int idx) {
  changeRecommendPart(5, idx);
}
void dlgChConv::currentIndexChangedCh7(int idx) {
  changeRecommendPart(6, idx);
}
void dlgChConv::currentIndexChangedCh8(int idx) {
  changeRecommendPart(7, idx);
}
void dlgChConv::currentIndexChangedCh9(int idx) {
  changeRecommendPart(8, idx);
}
void dlgChConv::currentIndexChangedCh10(int idx) {
  changeRecommendPart(9, idx);
}
void dlgChConv::currentIndexChangedCh11(int idx) {
  changeRecommendPart(10, idx);
}
void dlgChConv::currentIndexChangedCh12(int idx) {
  changeRecommendPart(11, idx);
}
void dlgChConv::currentIndexChangedCh13(int idx) {
  changeRecommendPart(12, idx);
}
void dlgChConv::currentIndexChangedCh14(int idx) {
  changeRecommendPart(13, idx);
}
void dlgChConv::currentIndexChangedCh15(int idx) {
  changeRecommendPart(14, idx);
}
void dlgChConv::currentIndexChangedCh16(int idx) {
  changeRecommendPart(15, idx);
}
// The value is the check box's new state, written to conv_ without refreshing the row.
void dlgChConv::clickedChkCh1(bool enable) {
  changeEnable(0, enable);
}
void dlgChConv::clickedChkCh2(bool enable) {
  changeEnable(1, enable);
}
void dlgChConv::clickedChkCh3(bool enable) {
  changeEnable(2, enable);
}
void dlgChConv::clickedChkCh4(bool enable) {
  changeEnable(3, enable);
}
void dlgChConv::clickedChkCh5(bool enable) {
  changeEnable(4, enable);
}
void dlgChConv::clickedChkCh6(bool enable) {
  changeEnable(5, enable);
}
void dlgChConv::clickedChkCh7(bool enable) {
  changeEnable(6, enable);
}
void dlgChConv::clickedChkCh8(bool enable) {
  changeEnable(7, enable);
}
void dlgChConv::clickedChkCh9(bool enable) {
  changeEnable(8, enable);
}
void dlgChConv::clickedChkCh10(bool enable) {
  changeEnable(9, enable);
}
void dlgChConv::clickedChkCh11(bool enable) {
  changeEnable(10, enable);
}
void dlgChConv::clickedChkCh12(bool enable) {
  changeEnable(11, enable);
}
void dlgChConv::clickedChkCh13(bool enable) {
  changeEnable(12, enable);
}
void dlgChConv::clickedChkCh14(bool enable) {
  changeEnable(13, enable);
}
void dlgChConv::clickedChkCh15(bool enable) {
  changeEnable(14, enable);
}
void dlgChConv::clickedChkCh16(bool enable) {
  changeEnable(15, enable);
}
// The index is ignored because selectedSource reads it from the box. A new source changes no
// match; the row is refreshed so that the To box shows that source's target.
void dlgChConv::currentIndexChangedInsFroms1(int) {
  updateCh(0);
}
void dlgChConv::currentIndexChangedInsFroms2(int) {
  updateCh(1);
}
void dlgChConv::currentIndexChangedInsFroms3(int) {
  updateCh(2);
}
void dlgChConv::currentIndexChangedInsFroms4(int) {
  updateCh(3);
}
void dlgChConv::currentIndexChangedInsFroms5(int) {
  updateCh(4);
}
void dlgChConv::currentIndexChangedInsFroms6(int) {
  updateCh(5);
}
void dlgChConv::currentIndexChangedInsFroms7(int) {
  updateCh(6);
}
void dlgChConv::currentIndexChangedInsFroms8(int) {
  updateCh(7);
}
void dlgChConv::currentIndexChangedInsFroms9(int) {
  updateCh(8);
}
void dlgChConv::currentIndexChangedInsFroms10(int) {
  updateCh(9);
}
void dlgChConv::currentIndexChangedInsFroms11(int) {
  updateCh(10);
}
void dlgChConv::currentIndexChangedInsFroms12(int) {
  updateCh(11);
}
void dlgChConv::currentIndexChangedInsFroms13(int) {
  updateCh(12);
}
void dlgChConv::currentIndexChangedInsFroms14(int) {
  updateCh(13);
}
void dlgChConv::currentIndexChangedInsFroms15(int) {
  updateCh(14);
}
void dlgChConv::currentIndexChangedInsFroms16(int) {
  updateCh(15);
}
// changeInsTo takes the index from the box itself. These slots also run when the dialog moves a To
// box, and busy_ makes them return at once.
void dlgChConv::currentIndexChangedInsTos1(int) {
  changeInsTo(0);
}
void dlgChConv::currentIndexChangedInsTos2(int) {
  changeInsTo(1);
}
void dlgChConv::currentIndexChangedInsTos3(int) {
  changeInsTo(2);
}
void dlgChConv::currentIndexChangedInsTos4(int) {
  changeInsTo(3);
}
void dlgChConv::currentIndexChangedInsTos5(int) {
  changeInsTo(4);
}
void dlgChConv::currentIndexChangedInsTos6(int) {
  changeInsTo(5);
}
void dlgChConv::currentIndexChangedInsTos7(int) {
  changeInsTo(6);
}
void dlgChConv::currentIndexChangedInsTos8(int) {
  changeInsTo(7);
}
void dlgChConv::currentIndexChangedInsTos9(int) {
  changeInsTo(8);
}
void dlgChConv::currentIndexChangedInsTos10(int) {
  changeInsTo(9);
}
void dlgChConv::currentIndexChangedInsTos11(int) {
  changeInsTo(10);
}
void dlgChConv::currentIndexChangedInsTos12(int) {
  changeInsTo(11);
}
void dlgChConv::currentIndexChangedInsTos13(int) {
  changeInsTo(12);
}
void dlgChConv::currentIndexChangedInsTos14(int) {
  changeInsTo(13);
}
void dlgChConv::currentIndexChangedInsTos15(int) {
  changeInsTo(14);
}
void dlgChConv::currentIndexChangedInsTos16(int) {
  changeInsTo(15);
}
