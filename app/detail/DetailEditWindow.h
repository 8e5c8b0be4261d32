#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/project/XmlNodes.h"

class AssignPartModel;
class MelodyPartModel;
class PartAssignTableModel;
class PartChSettingModel;
class PlayerController;
class QQmlContext;
class QUndoStack;
class ScreenArrangement;
class SectionLabelViewModel;
class TavirelCore;
class UsageLogIF;

namespace DetailEdit {

class SMFMixerModel;
class SectionPlayerModel;

// Controller of the detail-edit window: owns its models, snapshots the project on opening,
// gives the chosen parts to their channels in every section on OK and records the window's
// edits as one undo step. Song-mixer edits reach the core while the window is open; Cancel
// puts the mixer back. UI thread only.
class DetailEditWindow : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOpen_ READ isOpen WRITE setIsOpen NOTIFY openCloseChanged)

 public:
  static constexpr int kNoPart = 16;

  // context may be null (no QML then); log may be null (no usage events).
  DetailEditWindow(TavirelCore& core, QQmlContext* context, QUndoStack* undoStack,
                   PlayerController* player, ScreenArrangement* arrangement,
                   SectionLabelViewModel* sectionLabels, UsageLogIF* log,
                   QObject* parent = nullptr);
  ~DetailEditWindow() override;

  bool isOpen() const { return isOpen_; }
  // Always announces.
  void setIsOpen(bool open);

  // Does nothing while open, and leaves the window closed when the project cannot be read.
  void open();
  // Closes without signalCancelButton: the mixer edits stay.
  void close();
  void updateAll();
  void updatePartModels();
  // 0 when the file gave a voice list.
  int importVoiceList(const QString& path);
  void reloadSongMixer();
  // One part number per channel (8-15, 16 for none), given to the channel in every section.
  void applyChannelParts(const QList<int>& partOfChannel);

  Q_INVOKABLE void beginEdit(int editType, int inSectionID);
  Q_INVOKABLE void resetPartAssignTable();

  // The models, for the undo command and the tests.
  MelodyPartModel& melodyPartModel() { return *melodyPartModel_; }
  AssignPartModel& assignPartModel() { return *assignPartModel_; }
  PartAssignTableModel& partAssignTableModel() { return *partAssignTableModel_; }
  PartChSettingModel& partChSettingModel() { return *partChSettingModel_; }
  SMFMixerModel& smfMixerModel() { return *smfMixerModel_; }
  TavirelCore& core() { return core_; }
  PlayerController* player() { return player_; }
  ScreenArrangement* arrangement() { return arrangement_; }
  SectionLabelViewModel* sectionLabels() { return sectionLabels_; }

 signals:
  void signalEdit(char ch, char kind, char val1, char var2, char val3);
  void signalClickTbl(int column, int row);
  void openCloseChanged();
  void signalCancelButton();

 public slots:
  void onSignalEdit(char ch, char kind, char val1, char val2, char val3);
  void onSignalClickTbl(int column, int row);
  void onTapOkButton();
  void onTapCancelButton();

 private:
  bool takeBeforeState(XmlNodes& before) const;
  void logEvent(const char* name, const char* method);

  TavirelCore& core_;
  QUndoStack* undoStack_;
  PlayerController* player_;
  ScreenArrangement* arrangement_;
  SectionLabelViewModel* sectionLabels_;
  UsageLogIF* log_;
  std::unique_ptr<MelodyPartModel> melodyPartModel_;
  std::unique_ptr<AssignPartModel> assignPartModel_;
  std::unique_ptr<PartAssignTableModel> partAssignTableModel_;
  std::unique_ptr<PartChSettingModel> partChSettingModel_;
  std::unique_ptr<SectionPlayerModel> sectionPlayerModel_;
  std::unique_ptr<SMFMixerModel> smfMixerModel_;
  XmlNodes openingSnapshot_;
  bool isOpen_ = false;
};

}  // namespace DetailEdit
