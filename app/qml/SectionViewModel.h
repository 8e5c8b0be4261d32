#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>

#include "app/qml/SelectedSectionIF.h"

class TavirelCore;

// Which style sections exist, and tempo, meter and key of the selected one, for the QML
// editor. Every operation re-reads the conversion facade; the model caches only what its
// properties show. UI thread only.
class SectionViewModel : public QObject, public SelectedSectionIF {
  Q_OBJECT
  Q_PROPERTY(int selectedSectionId READ selectedSectionId WRITE setSelectedSectionId NOTIFY
                 selectedSectionIdChanged)
  Q_PROPERTY(int tempo READ tempo WRITE setTempo NOTIFY tempoChanged)
  Q_PROPERTY(int timeSigNumerator READ timeSigNumerator WRITE setTimeSigNumerator NOTIFY
                 timeSigNumeratorChanged)
  Q_PROPERTY(int timeSigDenominator READ timeSigDenominator WRITE setTimeSigDenominator NOTIFY
                 timeSigDenominatorChanged)
  Q_PROPERTY(bool areAllBeatsEqual READ areAllBeatsEqual WRITE setAreAllBeatsEqual NOTIFY
                 areAllBeatsEqualChanged)
  Q_PROPERTY(int keySigID READ keySigID WRITE setKeySigID NOTIFY keySigIDChanged)
  Q_PROPERTY(QList<bool> sectionValidity READ sectionValidity WRITE setSectionValidity NOTIFY
                 sectionValidityChanged)

 public:
  static constexpr int kSectionCount = 20;

  // One record per section number; the tick fields keep their last values once a section
  // goes away.
  struct Section {
    int sectionId = 0;
    QString name;
    unsigned startTick = 0;
    unsigned endTick = 0;
    bool valid = false;
  };

  explicit SectionViewModel(TavirelCore& core, QObject* parent = nullptr);

  int selectedSectionId() const override { return selectedSectionId_; }
  int tempo() const { return tempo_; }
  int timeSigNumerator() const { return timeSigNumerator_; }
  int timeSigDenominator() const { return timeSigDenominator_; }
  bool areAllBeatsEqual() const { return areAllBeatsEqual_; }
  int keySigID() const { return keySigID_; }
  QList<bool> sectionValidity() const { return sectionValidity_; }
  const std::array<Section, kSectionCount>& sections() const { return sections_; }
  // Ticks of a section's record; 0 outside 0-19.
  int sectionStartTick(int section) override;
  int sectionEndTick(int section) override;

  void setSelectedSectionId(int value);
  void setTempo(int value);
  void setTimeSigNumerator(int value);
  void setTimeSigDenominator(int value);
  void setAreAllBeatsEqual(bool value);
  void setKeySigID(int value);
  void setSectionValidity(const QList<bool>& value);

  // A missing or negative section selects the first existing one (-1 when none).
  Q_INVOKABLE void selectSection(int inSectionID);
  void updateSectionList();
  void updateBeat();
  // After a song is opened.
  void update(int section);
  // After an undo step restored a snapshot.
  void refresh(int section);
  void refreshAfterReanalyze();

 signals:
  void selectedSectionIdChanged();
  void tempoChanged();
  void timeSigNumeratorChanged();
  void timeSigDenominatorChanged();
  void areAllBeatsEqualChanged();
  void keySigIDChanged();
  void sectionValidityChanged();

 private:
  void readBeat();

  TavirelCore& core_;
  std::array<Section, kSectionCount> sections_{};
  int selectedSectionId_ = 0;
  int tempo_ = 0;
  int timeSigNumerator_ = 0;
  int timeSigDenominator_ = 0;
  bool areAllBeatsEqual_ = true;
  int keySigID_ = 0;
  QList<bool> sectionValidity_;
};
