#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

class TavirelCore;

// The detail-edit window's table of the style part each song channel carries in each of the
// fifteen section columns (cell = column + 15 x channel), with the cells whose part the user
// has just chosen for a channel marked. Reads the core; never changes it. UI thread only.
class PartAssignTableModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList partAssignTable READ partAssignTable WRITE setPartAssignTable NOTIFY
                 partAssignTableChanged)
  Q_PROPERTY(QList<bool> isRemoveScheduledColor READ isRemoveScheduledColor WRITE
                 setIsRemoveScheduledColor NOTIFY isRemoveScheduledColorChanged)

 public:
  static constexpr int kColumnCount = 15;
  static constexpr int kChannelCount = 16;
  static constexpr int kCellCount = kColumnCount * kChannelCount;
  // Column order of the table; Intro D, Ending D and the fills AB, CD, DC have no column.
  static const std::array<std::string, kColumnCount> detailEditSectionNames;

  explicit PartAssignTableModel(TavirelCore& core, QObject* parent = nullptr);

  QStringList partAssignTable() const { return partAssignTable_; }
  void setPartAssignTable(const QStringList& table);
  QList<bool> isRemoveScheduledColor() const { return isRemoveScheduledColor_; }
  void setIsRemoveScheduledColor(const QList<bool>& flags);

  // Rebuilds the cells from the core's sections.
  Q_INVOKABLE void update();
  // The parts to mark at the next update(); emits nothing.
  Q_INVOKABLE void setRemoveScheduledColor(const QList<int>& removeScheduledList);
  // Announces the cell as a channel row counted from 1 and a column.
  Q_INVOKABLE void onClickTbl(int index);

 signals:
  void partAssignTableChanged();
  void isRemoveScheduledColorChanged();
  void signalClickTbl(int row, int column);

 private:
  bool isScheduledForRemoval(const QString& shortName) const;

  TavirelCore& core_;
  QStringList partAssignTable_;
  QList<bool> isRemoveScheduledColor_;
  QList<int> removeScheduledList_;
};
