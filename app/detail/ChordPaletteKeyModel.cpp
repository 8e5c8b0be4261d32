/*
 * Builds one row of palette keys from a table of note numbers chosen by kind. notes_ and keys_ run
 * in parallel, so a row index means the same key in both. A click writes the note into the
 * engine's current chord and emits chordUpdated; the lit key changes only through setSelectedNote
 * or clearSelection.
 */
#include "app/detail/ChordPaletteKeyModel.h"

#include <array>

#include "app/playback/chordBridge.h"
#include "app/playback/chordNames.h"

namespace {

constexpr int kNoteCount = 12;

const std::vector<int> kWhiteKeyNotes = {0, 2, 4, 5, 7, 9, 11};
// The row is not the note number: row 3 here is note 6, while row 3 of the white keys is note 5.
const std::vector<int> kBlackKeyNotes = {1, 3, -1, 6, 8, 10};

std::vector<int> notesOfKind(int kind) {
  switch (kind) {
    case ChordPaletteKeyModel::ChordWhiteKeys:
    case ChordPaletteKeyModel::BassWhiteKeys:
      return kWhiteKeyNotes;
    case ChordPaletteKeyModel::ChordBlackKeys:
    case ChordPaletteKeyModel::BassBlackKeys:
      return kBlackKeyNotes;
    default:
      return {};
  }
}

}  // namespace

ChordPaletteKeyModel::ChordPaletteKeyModel(int kind, QObject* parent)
    : QAbstractListModel(parent), kind_(kind), notes_(notesOfKind(kind)) {
  for (int note : notes_) {
    const int row = static_cast<int>(keys_.size());
    beginInsertRows(QModelIndex(), row, row);
    // The gap becomes a real row with an empty name and visible false, so the view can keep its
    // place without drawing a key.
    keys_.push_back(
        {note < 0 ? QString() : QString::fromStdString(getChordRootName(note)), false, note >= 0});
    endInsertRows();
  }
}

int ChordPaletteKeyModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

QVariant ChordPaletteKeyModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Key& key = keys_[static_cast<size_t>(index.row())];
  switch (role) {
    case TypeRole:
      return key.type;
    case EnableRole:
      return key.enable;
    case VisibleRole:
      return key.visible;
    default:
      return {};
  }
}

QHash<int, QByteArray> ChordPaletteKeyModel::roleNames() const {
  return {{TypeRole, "type"}, {EnableRole, "enable"}, {VisibleRole, "visible"}};
}

void ChordPaletteKeyModel::onClick(QString index) {
  int note = -1;
  for (int n = 0; n < kNoteCount; ++n) {
    if (QString::fromStdString(getChordRootName(n)) == index) note = n;
  }
  // A text that matches none of the twelve names leaves the chord untouched and sends no signal.
  if (note < 0) return;
  u8 root = 0;
  u8 type = 0;
  u8 bassRoot = kNoBass;
  u8 bassType = kNoBass;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  // Only the half of the chord this row stands for is replaced; the other values go back just as
  // they were read.
  if (kind_ == ChordWhiteKeys || kind_ == ChordBlackKeys) {
    root = static_cast<u8>(note);
  } else if (kind_ == BassWhiteKeys || kind_ == BassBlackKeys) {
    bassRoot = static_cast<u8>(note);
  } else {
    return;
  }
  LF_Chord_SetChord(root, type, bassRoot, bassType);
  emit chordUpdated();
}

void ChordPaletteKeyModel::setSelectedNote(int note) {
  for (size_t row = 0; row < keys_.size(); ++row) keys_[row].enable = notes_[row] == note;
  // An unknown kind has no rows, and index(rowCount() - 1) would then be an invalid index.
  if (!keys_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void ChordPaletteKeyModel::clearSelection() {
  for (Key& key : keys_) key.enable = false;
  if (!keys_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}
