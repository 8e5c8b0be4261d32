#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The style part chosen for each song channel in the detail-edit window, each part on at most
// one channel. Changes nothing in the core: the window applies the choice on OK. UI thread only.
class PartChSettingModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList candidatesPartList READ candidatesPartList WRITE setCandidatesPartList
                 NOTIFY candidatesPartListChanged)
  Q_PROPERTY(QList<int> comboBoxIndexList READ comboBoxIndexList WRITE setComboBoxIndexList NOTIFY
                 comboBoxIndexListChanged)

 public:
  static constexpr int kChannelCount = 16;
  // The drop-down index of "-", no part.
  static constexpr int kNoPartIndex = 8;
  static constexpr int kNoPart = 16;

  explicit PartChSettingModel(QObject* parent = nullptr);

  // Style part 8-15 of a candidate name; 16 for "-" and any other text.
  static int partNumberFromName(const QString& name);

  QStringList candidatesPartList() const { return candidatesPartList_; }
  void setCandidatesPartList(const QStringList& list);
  QList<int> comboBoxIndexList() const { return comboBoxIndexList_; }
  void setComboBoxIndexList(const QList<int>& list);

  // Every channel back to "-".
  Q_INVOKABLE void initPartList();
  // Gives the channel the candidate at the index and takes that part from any other channel.
  Q_INVOKABLE void setChPartList(int selectedCh, int selectedPartIndex);
  // The chosen part numbers in channel order, without the channels that chose none.
  Q_INVOKABLE QList<int> getSelectedPartList() const;

  // One part number per channel, 16 where none is chosen.
  QList<int> getChPartNumbers() const;
  bool containsChPart(const QString& name) const { return chPartList_.contains(name); }

 signals:
  void candidatesPartListChanged();
  void comboBoxIndexListChanged();

 private:
  int candidateIndex(const QString& name) const;

  QStringList candidatesPartList_;
  QStringList chPartList_;
  QList<int> comboBoxIndexList_;
};
