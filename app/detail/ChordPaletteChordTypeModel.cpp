/*
 * Fills a fixed list with the engine's chord type names, where the row number is the type code. A
 * click goes to the playback engine and is announced with chordUpdated, but lights nothing itself;
 * the highlight changes when setSelectedType is called.
 */
#include "app/detail/ChordPaletteChordTypeModel.h"

#include "app/playback/chordBridge.h"
#include "app/playback/chordNames.h"

ChordPaletteChordTypeModel::ChordPaletteChordTypeModel(QObject* parent)
    : QAbstractListModel(parent) {
  for (int code = 0; code < kTypeCount; ++code) {
    beginInsertRows(QModelIndex(), code, code);
    entries_.push_back({QString::fromStdString(getChordTypeNameAt(code)), false});
    endInsertRows();
  }
}

int ChordPaletteChordTypeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ChordPaletteChordTypeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Entry& entry = entries_[static_cast<size_t>(index.row())];
  switch (role) {
    case TypeRole:
      return entry.type;
    case EnableRole:
      return entry.enable;
    default:
      return {};
  }
}

QHash<int, QByteArray> ChordPaletteChordTypeModel::roleNames() const {
  return {{TypeRole, "type"}, {EnableRole, "enable"}};
}

void ChordPaletteChordTypeModel::onClick(QString type) {
  u8 root = 0;
  u8 current = 0;
  u8 bassRoot = kNoBass;
  u8 bassType = kNoBass;
  // The whole chord is read first because it is also set as a whole: root and bass go back as read
  // and only the type changes.
  LF_Chord_GetChord(&root, &current, &bassRoot, &bassType);
  const int code = chordTypeIndexOfName(type.toStdString());
  if (code < 0) return;
  LF_Chord_SetChord(root, static_cast<u8>(code), bassRoot, bassType);
  emit chordUpdated();
}

void ChordPaletteChordTypeModel::setSelectedType(int code) {
  for (size_t row = 0; row < entries_.size(); ++row) {
    // One pass clears the old highlight and sets the new one: code 7 leaves only row 7 lit.
    entries_[row].enable = static_cast<int>(row) == code;
  }
  emit dataChanged(index(0), index(kTypeCount - 1));
}
