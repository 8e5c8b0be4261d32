#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

// One row of piano keys of the chord palette: chord roots or on-bass roots, white or black.
// A click makes the clicked note the current chord's root (or bass root); the highlight
// follows only when the palette window refreshes. UI thread only.
class ChordPaletteKeyModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum ChordPaletteKeyModelType {
    ChordWhiteKeys = 0,
    ChordBlackKeys = 1,
    BassWhiteKeys = 2,
    BassBlackKeys = 3,
  };
  Q_ENUM(ChordPaletteKeyModelType)
  enum Role { TypeRole = Qt::UserRole + 1, EnableRole, VisibleRole };

  // Any other kind gives an empty row that ignores clicks.
  explicit ChordPaletteKeyModel(int kind, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // text is the clicked key's note name ("C".."B"), compared with case.
  Q_INVOKABLE void onClick(QString index);
  // Lights the key of that note (0-11); any other number lights none.
  void setSelectedNote(int note);
  void clearSelection();

 signals:
  void chordUpdated();

 private:
  struct Key {
    QString type;
    bool enable = false;
    bool visible = false;
  };

  int kind_;
  std::vector<int> notes_;  // -1: the gap between the black keys D# and F#
  std::vector<Key> keys_;
};
