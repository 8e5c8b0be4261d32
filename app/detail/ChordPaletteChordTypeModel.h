#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

// The 35 chord types the palette offers (codes 0-34, 34 no chord), named as the engine names
// them. A click makes the clicked type the current chord's type. UI thread only.
class ChordPaletteChordTypeModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kTypeCount = 35;
  enum Role { TypeRole = Qt::UserRole + 1, EnableRole };

  explicit ChordPaletteChordTypeModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // type is a chord-type name compared byte for byte; other texts do nothing.
  Q_INVOKABLE void onClick(QString type);
  // Lights the row of that code; 35 and above (127 for none) light none.
  void setSelectedType(int code);

 signals:
  void chordUpdated();

 private:
  struct Entry {
    QString type;
    bool enable = false;
  };
  std::vector<Entry> entries_;
};
