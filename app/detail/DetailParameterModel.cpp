/*
 * Translates the parameter popup's list positions into edits of a private working copy, and that
 * copy's state back into list positions. The constructor fills the lists that are the same for
 * every cell; update then builds the working copy for one cell, and readBack fills in the rest. A
 * later choice is passed to DetailParameter first, and values that depend on it are read again:
 * everything for a section or channel, one rule list for a split or chord table, hiKey for a rule
 * or key signature. The choices do nothing until update has created the working copy. Usage
 * events, where sent, follow the edit.
 */
#include "app/detail/DetailParameterModel.h"

#include <QDebug>
#include <string>

#include "app/detail/DetailParameter.h"
#include "app/detail/internal/detailLog.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"

namespace DetailEdit {
namespace {

// Note numbers run from 0 to 127, so a position in a note list is the note number itself.
constexpr int kNoteCount = 128;
constexpr int kPitchClasses = 12;
// Position 0 stands for part kFirstStylePart. readBack subtracts that offset and stylePartsUpdate
// adds it, so the order here and the offset have to change together.
const QStringList kStylePartTexts = {"R1", "R2", "Bs", "C1", "C2", "Pd", "P1", "P2"};

QStringList texts(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) out.append(QString::fromStdString(item));
  return out;
}

// Copies the array into a vector so the fixed name tables go through the same conversion as the
// lists that come from DetailParameter.
template <size_t N>
QStringList texts(const std::array<std::string, N>& items) {
  return texts(std::vector<std::string>(items.begin(), items.end()));
}

// "60 (C3)": the note number, its name and its octave, C3 being note 60.
QString noteText(int note) {
  // Note 127 takes name 127 % 12 = 7 and octave 127 / 12 - 2 = 8; note 0 lands in octave -2.
  return QStringLiteral("%1 (%2%3)")
      .arg(note)
      .arg(QString::fromStdString(noteName[static_cast<size_t>(note % kPitchClasses)]))
      .arg(note / kPitchClasses - 2);
}

QStringList noteTexts() {
  QStringList out;
  for (int note = 0; note < kNoteCount; ++note) out.append(noteText(note));
  return out;
}

// Replaces only the text of entry 0 and removes nothing, so a position still equals the split
// value that getSplit returns.
QStringList splitTexts() {
  QStringList out = noteTexts();
  out[0] = QStringLiteral("-");
  return out;
}

QStringList hiKeyTexts() {
  QStringList out;
  for (int key = 0; key < kPitchClasses; ++key) {
    out.append(QStringLiteral("%1 (%2)").arg(key).arg(
        QString::fromStdString(noteName[static_cast<size_t>(key)])));
  }
  return out;
}

// Entries follow the display order, so a position in this list is not a section number: position 0
// holds the name of section 8.
QStringList sectionTexts() {
  QStringList out;
  for (const int section : DetailParameterModel::sectionDisplayOrder()) {
    out.append(QString::fromStdString(sectionName[static_cast<size_t>(section)]));
  }
  return out;
}

// Position of the first item equal to the text; 0 when none is.
int positionOf(const QStringList& list, const std::string& text) {
  // An empty list also ends at 0, so a result of 0 does not prove the text was found; callers that
  // index with it check within first.
  const qsizetype found = list.indexOf(QString::fromStdString(text));
  return found < 0 ? 0 : static_cast<int>(found);
}

// Reverse of indexing sectionDisplayOrder: section 0 gives 3 and section 17 gives 11. Sections 11,
// 15, 16, 18 and 19 have no entry and give -1, which shows as no selection.
int displayIndexOf(int section) {
  const std::vector<int>& order = DetailParameterModel::sectionDisplayOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == section) return static_cast<int>(i);
  }
  return -1;
}

// Rejects -1 as well as positions past the end, so an index cleared by reset never reaches a list.
bool within(const QStringList& list, int index) {
  return index >= 0 && index < list.size();
}

}  // namespace

const std::vector<int>& DetailParameterModel::sectionDisplayOrder() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // sectionNames_ is made from the same table, which is why a position checked against the names
  // may index this one.
  static const std::vector<int> order = {8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 17, 12, 13, 14};
  return order;
}

// Fills only the lists that do not depend on the cell. The main zone's chord tables and both rule
// lists stay empty until readBack. The hiKey and limit lists are the same for both zones, so each
// is built once and copied.
DetailParameterModel::DetailParameterModel(TavirelCore& core, UsageLogIF* log, QObject* parent)
    : QObject(parent), core_(core), log_(log) {
  sectionNames_ = sectionTexts();
  emit sectionNamesChanged();
  keySignatures_ = texts(keyName);
  emit keySignaturesChanged();
  attributes_ = texts(atriName);
  emit attributesChanged();
  styleParts_ = kStylePartTexts;
  emit stylePartsChanged();
  splits_ = splitTexts();
  emit splitsChanged();
  loZone_stylePlayingParameters_ = texts(ctabLoName);
  emit loZone_stylePlayingParametersChanged();
  loZone_hiKeys_ = hiKeyTexts();
  emit loZone_hiKeysChanged();
  mainZone_hiKeys_ = loZone_hiKeys_;
  emit mainZone_hiKeysChanged();
  loZone_loLims_ = noteTexts();
  emit loZone_loLimsChanged();
  mainZone_loLims_ = loZone_loLims_;
  emit mainZone_loLimsChanged();
  loZone_hiLims_ = loZone_loLims_;
  emit loZone_hiLimsChanged();
  mainZone_hiLims_ = loZone_loLims_;
  emit mainZone_hiLimsChanged();
}

// Defined here because destroying the unique_ptr needs the complete DetailParameter, which the
// header only declares.
DetailParameterModel::~DetailParameterModel() = default;

// Stores before it emits, so a handler reads the new value, and emits even when the value is
// unchanged. That lets a view drop a choice the working copy turned down.
void DetailParameterModel::assign(int& field, int value, Signal changed) {
  field = value;
  emit(this->*changed)();
}

void DetailParameterModel::assignList(QStringList& field, const std::vector<std::string>& items,
                                      Signal changed) {
  field = texts(items);
  emit(this->*changed)();
}

// Clears the selections but keeps the lists and the working copy. Passing through -1 first also
// makes a bound view see a change when the next cell has the same values.
void DetailParameterModel::reset() {
  assign(hiZone_vastaVoice_, -1, &DetailParameterModel::hiZone_vastaVoiceChanged);
  assign(sectionNamesIndex_, -1, &DetailParameterModel::sectionNamesIndexChanged);
  assign(keySignaturesIndex_, -1, &DetailParameterModel::keySignaturesIndexChanged);
  assign(trackIndex_, -1, &DetailParameterModel::trackIndexChanged);
  assign(attributesIndex_, -1, &DetailParameterModel::attributesIndexChanged);
  assign(stylePartsIndex_, -1, &DetailParameterModel::stylePartsIndexChanged);
  assign(splitsIndex_, -1, &DetailParameterModel::splitsIndexChanged);
  assign(loZone_stylePlayingParametersIndex_, -1,
         &DetailParameterModel::loZone_stylePlayingParametersIndexChanged);
  assign(loZone_convertToStyleParametersIndex_, -1,
         &DetailParameterModel::loZone_convertToStyleParametersIndexChanged);
  assign(loZone_hiKeysIndex_, -1, &DetailParameterModel::loZone_hiKeysIndexChanged);
  assign(loZone_loLimsIndex_, -1, &DetailParameterModel::loZone_loLimsIndexChanged);
  assign(loZone_hiLimsIndex_, -1, &DetailParameterModel::loZone_hiLimsIndexChanged);
  assign(mainZone_stylePlayingParametersIndex_, -1,
         &DetailParameterModel::mainZone_stylePlayingParametersIndexChanged);
  assign(mainZone_convertToStyleParametersIndex_, -1,
         &DetailParameterModel::mainZone_convertToStyleParametersIndexChanged);
  assign(mainZone_hiKeysIndex_, -1, &DetailParameterModel::mainZone_hiKeysIndexChanged);
  assign(mainZone_loLimsIndex_, -1, &DetailParameterModel::mainZone_loLimsIndexChanged);
  assign(mainZone_hiLimsIndex_, -1, &DetailParameterModel::mainZone_hiLimsIndexChanged);
}

// Needs a non-null parameter_. Each list is replaced before its index is looked up, because the
// position is only meaningful in the new list. The section and channel indexes are left to the
// callers.
void DetailParameterModel::readBack() {
  DetailParameter& p = *parameter_;
  assign(attributesIndex_, p.getAtri(), &DetailParameterModel::attributesIndexChanged);
  assign(splitsIndex_, p.getSplit(), &DetailParameterModel::splitsIndexChanged);
  assign(stylePartsIndex_, p.getPart() - kFirstStylePart,
         &DetailParameterModel::stylePartsIndexChanged);

  assignList(mainZone_stylePlayingParameters_, p.getCtabMainList(),
             &DetailParameterModel::mainZone_stylePlayingParametersChanged);
  assign(mainZone_stylePlayingParametersIndex_,
         positionOf(mainZone_stylePlayingParameters_, p.getCtabMain()),
         &DetailParameterModel::mainZone_stylePlayingParametersIndexChanged);
  assign(loZone_stylePlayingParametersIndex_,
         positionOf(loZone_stylePlayingParameters_, p.getCtabLo()),
         &DetailParameterModel::loZone_stylePlayingParametersIndexChanged);
  assign(hiZone_vastaVoice_, p.isVasta() ? 1 : 0, &DetailParameterModel::hiZone_vastaVoiceChanged);

  assignList(mainZone_convertToStyleParameters_, p.getConvMainList(),
             &DetailParameterModel::mainZone_convertToStyleParametersChanged);
  // getConvMain is more than a read: it may replace a stored rule the zone does not allow, so
  // opening a cell can already alter the working copy. getConvLo below does the same for the low
  // zone.
  assign(mainZone_convertToStyleParametersIndex_,
         positionOf(mainZone_convertToStyleParameters_, p.getConvMain()),
         &DetailParameterModel::mainZone_convertToStyleParametersIndexChanged);
  assignList(loZone_convertToStyleParameters_, p.getConvLoList(),
             &DetailParameterModel::loZone_convertToStyleParametersChanged);
  assign(loZone_convertToStyleParametersIndex_,
         positionOf(loZone_convertToStyleParameters_, p.getConvLo()),
         &DetailParameterModel::loZone_convertToStyleParametersIndexChanged);

  // Read after both rules are settled, since a change of rule can change hiKey.
  assign(mainZone_hiKeysIndex_, p.getHiKeyMain(),
         &DetailParameterModel::mainZone_hiKeysIndexChanged);
  assign(loZone_hiKeysIndex_, p.getHiKeyLo(), &DetailParameterModel::loZone_hiKeysIndexChanged);
  assign(mainZone_loLimsIndex_, p.getLoLimMain(),
         &DetailParameterModel::mainZone_loLimsIndexChanged);
  assign(loZone_loLimsIndex_, p.getLoLimLo(), &DetailParameterModel::loZone_loLimsIndexChanged);
  assign(mainZone_hiLimsIndex_, p.getHiLimMain(),
         &DetailParameterModel::mainZone_hiLimsIndexChanged);
  assign(loZone_hiLimsIndex_, p.getHiLimLo(), &DetailParameterModel::loZone_hiLimsIndexChanged);

  assign(keySignaturesIndex_, p.getKeySigSec(), &DetailParameterModel::keySignaturesIndexChanged);
}

// sec is a display position, trk a channel number. A cell out of range leaves nothing selected and
// the earlier working copy in place.
void DetailParameterModel::update(int sec, int trk) {
  reset();
  if (!within(sectionNames_, sec) || trk < 0 || trk >= DetailParameter::kChannelCount) return;
  const int section = sectionDisplayOrder()[static_cast<size_t>(sec)];
  // Destroys the old copy before the new one is built; plain assignment would have both alive
  // during construction. Pointers obtained earlier from parameter() end here.
  parameter_.reset();
  // DetailParameter keeps references to the core and to this configuration, so both have to
  // outlive the working copy.
  parameter_ = std::make_unique<DetailParameter>(core_, section, trk, core_.getConfig().sys);
  assign(sectionNamesIndex_, sec, &DetailParameterModel::sectionNamesIndexChanged);
  assign(trackIndex_, trk, &DetailParameterModel::trackIndexChanged);
  readBack();
  // Logged after readBack because logAtCell takes the part from stylePartsIndex_, which reset had
  // set to -1.
  logAtCell("detail_parameter_open", "DetailParameterWindow::update", section, trk);
}

// Takes a section number, unlike update, and converts it to a display position. The working copy
// must already have moved to this section and channel, as readBack reads whichever cell is current
// there.
void DetailParameterModel::refreshFromParameter(int section, int channel) {
  if (!parameter_) return;
  reset();
  assign(sectionNamesIndex_, displayIndexOf(section),
         &DetailParameterModel::sectionNamesIndexChanged);
  assign(trackIndex_, channel, &DetailParameterModel::trackIndexChanged);
  readBack();
}

void DetailParameterModel::sectionNamesUpdate(int index) {
  if (!parameter_ || !within(sectionNames_, index)) return;
  const int section = sectionDisplayOrder()[static_cast<size_t>(index)];
  parameter_->currentIndexChangedCmbSec(section);
  // trackIndex_ is passed by value, so the channel survives the reset inside the call; a reference
  // parameter would read -1 afterwards. Edits made in the section just left stay in the working
  // copy, which holds all sections.
  refreshFromParameter(section, trackIndex_);
  logAtCell("detail_parameter_section_setting", "DetailParameterWindow::sectionNamesUpdate",
            section, trackIndex_);
}

void DetailParameterModel::channelUpdate(int index) {
  if (!parameter_ || index < 0 || index >= DetailParameter::kChannelCount) return;
  parameter_->currentIndexChangedCmbTrk(index);
  // Asks the working copy for the section number, since sectionNamesIndex_ holds only the display
  // position.
  const int section = parameter_->getSec();
  refreshFromParameter(section, index);
  logAtCell("detail_parameter_channel_setting", "DetailParameterWindow::channelUpdate", section,
            index);
}

// Reads hiKey of both zones again after the key is stored, because the key signature can affect
// them. The index is passed on without a range check here.
void DetailParameterModel::keySignaturesUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbKeySigSec(index);
  mainZone_hiKeysIndex_ = parameter_->getHiKeyMain();
  loZone_hiKeysIndex_ = parameter_->getHiKeyLo();
  emit mainZone_hiKeysIndexChanged();
  emit loZone_hiKeysIndexChanged();
  logMethod("detail_parameter_key_signatue", "DetailParameterWindow::keySignaturesUpdate");
}

void DetailParameterModel::stylePartsUpdate(int index) {
  if (!parameter_) return;
  // The user may refuse to take the part from another channel, so the part returned counts, not
  // the one asked for. Assigning it emits even when nothing changed, which brings the view back to
  // the part still held.
  const int part = parameter_->currentIndexChangedCmbPart(index + kFirstStylePart);
  assign(stylePartsIndex_, part - kFirstStylePart, &DetailParameterModel::stylePartsIndexChanged);
}

// list and index are references to the fields of the chosen zone, so every assignment below
// changes the model itself.
bool DetailParameterModel::keepAndRebuildRules(bool mainZone) {
  QStringList& list =
      mainZone ? mainZone_convertToStyleParameters_ : loZone_convertToStyleParameters_;
  int& index =
      mainZone ? mainZone_convertToStyleParametersIndex_ : loZone_convertToStyleParametersIndex_;
  if (!within(list, index)) return false;
  // Copied by name before the list is replaced, because the same rule can sit at another position
  // in the new list, or be gone.
  const std::string kept = list[index].toStdString();
  DetailParameter& p = *parameter_;
  if (mainZone) {
    assignList(list, p.getConvMainList(),
               &DetailParameterModel::mainZone_convertToStyleParametersChanged);
    assign(index, positionOf(list, p.getConvMain()),
           &DetailParameterModel::mainZone_convertToStyleParametersIndexChanged);
    // With B kept, a new list C, B gives position 1 and B is applied again; a new list A, C gives
    // 0 and A is applied. The call also refreshes hiKey and logs its own event, so one split or
    // chord table choice can log two.
    mainZone_convertToStyleParametersUpdate(positionOf(list, kept));
  } else {
    assignList(list, p.getConvLoList(),
               &DetailParameterModel::loZone_convertToStyleParametersChanged);
    assign(index, positionOf(list, p.getConvLo()),
           &DetailParameterModel::loZone_convertToStyleParametersIndexChanged);
    loZone_convertToStyleParametersUpdate(positionOf(list, kept));
  }
  return true;
}

void DetailParameterModel::splitsUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbSplit(index);
  // The split is already stored at this point; a false result skips only the rule list and the
  // event.
  if (!keepAndRebuildRules(false)) return;
  logMethod("detail_parameter_split", "DetailParameterWindow::splitsUpdate");
}

void DetailParameterModel::loZone_convertToStyleParametersUpdate(int index) {
  if (!parameter_ || !within(loZone_convertToStyleParameters_, index)) return;
  std::string name = loZone_convertToStyleParameters_[index].toStdString();
  // name goes in as the rule chosen and comes back as the rule stored, so the position is looked
  // up again from the returned text.
  parameter_->currentIndexChangedCmbConvLo(name);
  assign(loZone_convertToStyleParametersIndex_, positionOf(loZone_convertToStyleParameters_, name),
         &DetailParameterModel::loZone_convertToStyleParametersIndexChanged);
  assign(loZone_hiKeysIndex_, parameter_->getHiKeyLo(),
         &DetailParameterModel::loZone_hiKeysIndexChanged);
  logMethod("detail_parameter_lo_conv",
            "DetailParameterWindow::loZone_convertToStyleParametersUpdate");
}

void DetailParameterModel::mainZone_stylePlayingParametersUpdate(int index) {
  if (!parameter_ || !within(mainZone_stylePlayingParameters_, index)) return;
  // Chord tables are passed by name because the list offered comes from the working copy and its
  // positions are not table numbers.
  parameter_->currentIndexChangedCmbCtabMain(mainZone_stylePlayingParameters_[index].toStdString());
  if (!keepAndRebuildRules(true)) return;
  logMethod("detail_parameter_main_ctab",
            "DetailParameterWindow::mainZone_stylePlayingParametersUpdate");
}

void DetailParameterModel::mainZone_convertToStyleParametersUpdate(int index) {
  if (!parameter_ || !within(mainZone_convertToStyleParameters_, index)) return;
  std::string name = mainZone_convertToStyleParameters_[index].toStdString();
  parameter_->currentIndexChangedCmbConvMain(name);
  assign(mainZone_convertToStyleParametersIndex_,
         positionOf(mainZone_convertToStyleParameters_, name),
         &DetailParameterModel::mainZone_convertToStyleParametersIndexChanged);
  assign(mainZone_hiKeysIndex_, parameter_->getHiKeyMain(),
         &DetailParameterModel::mainZone_hiKeysIndexChanged);
  logMethod("detail_parameter_main_conv",
            "DetailParameterWindow::mainZone_convertToStyleParametersUpdate");
}

// Nothing else is read back after a hiKey or limit choice, and the index field keeps its last
// value. The position is passed on as the value, unchecked here.
void DetailParameterModel::loZone_hiKeysUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbHiKeyLo(index);
  logMethod("detail_parameter_lo_hikey", "DetailParameterWindow::loZone_hiKeysUpdate");
}

void DetailParameterModel::loZone_loLimsUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbLoLimLo(index);
  logMethod("detail_parameter_lo_lolim", "DetailParameterWindow::loZone_loLimsUpdate");
}

void DetailParameterModel::loZone_hiLimsUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbHiLimLo(index);
  logMethod("detail_parameter_lo_hilim", "DetailParameterWindow::loZone_hiLimsUpdate");
}

void DetailParameterModel::mainZone_hiKeysUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbHiKeyMain(index);
  logMethod("detail_parameter_main_hikey", "DetailParameterWindow::mainZone_hiKeysUpdate");
}

void DetailParameterModel::mainZone_loLimsUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbLoLimMain(index);
  logMethod("detail_parameter_main_lolim", "DetailParameterWindow::mainZone_loLimsUpdate");
}

void DetailParameterModel::mainZone_hiLimsUpdate(int index) {
  if (!parameter_) return;
  parameter_->currentIndexChangedCmbHiLimMain(index);
  logMethod("detail_parameter_main_hilim", "DetailParameterWindow::mainZone_hiLimsUpdate");
}

void DetailParameterModel::hiZone_vastaVoicesUpdate(bool on) {
  if (!parameter_) return;
  parameter_->checkedRadioVasta(on);
  logMethod("detail_parameter_hi_vasta", "DetailParameterWindow::hiZone_vastaVoicesUpdate");
}

// section is a section number and channel counts from 0. The part comes from stylePartsIndex_, so
// the index must have been read back for this cell before the call.
void DetailParameterModel::logAtCell(const char* name, const char* method, int section,
                                     int channel) {
  qCDebug(detailLog) << method << "section" << section << "channel" << channel;
  if (log_ == nullptr) return;
  // Keys and values are matched by position; a key added to the first list needs its value at the
  // same place in the second.
  log_->logUsageEvent(
      name, {"Method", "Section", "Part", "Channel"},
      {method, log_->usageSectionName(section),
       log_->usagePartName(stylePartsIndex_ + kFirstStylePart), std::to_string(channel)});
}

// For choices within the current cell; the debug line is written even when there is no usage log.
void DetailParameterModel::logMethod(const char* name, const char* method) {
  qCDebug(detailLog) << method;
  if (log_ != nullptr) log_->logUsageEvent(name, {"Method"}, {method});
}

}  // namespace DetailEdit
