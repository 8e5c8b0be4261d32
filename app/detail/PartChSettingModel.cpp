/*
 * Keeps one part name per channel and derives from it both the drop-down indices and the part
 * numbers. setChPartList is where a choice enters: it moves the part to its new channel and
 * rebuilds the index list for the view. The two list getters translate the names to numbers
 * through partNumberFromName.
 */
#include "app/detail/PartChSettingModel.h"

#include <QHash>

namespace {

// The order carries meaning: a name's position is its drop-down index, and position plus 8 is its
// part number. "-" must stay at position 8 to agree with kNoPartIndex and, as 16, with kNoPart.
const QStringList& candidateNames() {
  static const QStringList names = {"Rhy1", "Rhy2", "Bass", "Chd1", "Chd2",
                                    "Pad",  "Phr1", "Phr2", "-"};
  return names;
}

}  // namespace

PartChSettingModel::PartChSettingModel(QObject* parent) : QObject(parent) {
  initPartList();
}

int PartChSettingModel::partNumberFromName(const QString& name) {
  // Built once on first use. "Bass" at position 2 maps to 10.
  static const QHash<QString, int> numbers = [] {
    QHash<QString, int> map;
    for (int index = 0; index < candidateNames().size(); ++index) {
      map.insert(candidateNames()[index], 8 + index);
    }
    return map;
  }();
  return numbers.value(name, kNoPart);
}

void PartChSettingModel::setCandidatesPartList(const QStringList& list) {
  if (candidatesPartList_ == list) return;
  candidatesPartList_ = list;
  emit candidatesPartListChanged();
}

void PartChSettingModel::setComboBoxIndexList(const QList<int>& list) {
  if (comboBoxIndexList_ == list) return;
  comboBoxIndexList_ = list;
  emit comboBoxIndexListChanged();
}

void PartChSettingModel::initPartList() {
  candidatesPartList_ = candidateNames();
  chPartList_.clear();
  comboBoxIndexList_.clear();
  for (int ch = 0; ch < kChannelCount; ++ch) {
    chPartList_.append(QStringLiteral("-"));
    comboBoxIndexList_.append(kNoPartIndex);
  }
  emit candidatesPartListChanged();
  emit comboBoxIndexListChanged();
}

// If channel 3 holds "Bass" and channel 5 picks index 2, channel 3 falls back to "-" with index 8
// and channel 5 gets index 2. An index out of range changes nothing and emits nothing.
void PartChSettingModel::setChPartList(int selectedCh, int selectedPartIndex) {
  if (selectedCh < 0 || selectedCh >= kChannelCount || selectedPartIndex < 0 ||
      selectedPartIndex >= candidatesPartList_.size()) {
    return;
  }
  const QString name = candidatesPartList_[selectedPartIndex];
  comboBoxIndexList_.clear();
  for (int ch = 0; ch < kChannelCount; ++ch) {
    if (ch == selectedCh) {
      chPartList_[ch] = name;
    } else if (chPartList_[ch] == name) {
      // A part lives on one channel only; "-" may stand on many.
      chPartList_[ch] = QStringLiteral("-");
    }
    comboBoxIndexList_.append(candidateIndex(chPartList_[ch]));
  }
  emit comboBoxIndexListChanged();
}

QList<int> PartChSettingModel::getSelectedPartList() const {
  QList<int> parts;
  for (const QString& name : chPartList_) {
    const int part = partNumberFromName(name);
    if (part != kNoPart) parts.append(part);
  }
  return parts;
}

QList<int> PartChSettingModel::getChPartNumbers() const {
  QList<int> parts;
  for (const QString& name : chPartList_) parts.append(partNumberFromName(name));
  return parts;
}

int PartChSettingModel::candidateIndex(const QString& name) const {
  const qsizetype index = candidateNames().indexOf(name);
  // An unknown name is shown as "-".
  return index < 0 ? kNoPartIndex : static_cast<int>(index);
}
