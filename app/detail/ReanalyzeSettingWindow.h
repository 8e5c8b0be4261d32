#pragma once

#include <QObject>
#include <memory>

class AssignPartModel;
class MelodyPartModel;
class PlayerController;
class QQmlContext;
class QUndoStack;
class TavirelCore;
class UsageLogIF;
class XmlNodes;

namespace DetailEdit {

// Controller of the re-analysis popup: the user's melody and assignable channels go into the
// song information, the analysis runs again and the result is one undo step. Every start is
// followed by a finish, so the progress display always ends. UI thread only.
class ReanalyzeSettingWindow : public QObject {
  Q_OBJECT

 public:
  // context may be null (no QML then); log may be null (no usage events).
  ReanalyzeSettingWindow(TavirelCore& core, QQmlContext* context, QUndoStack* undoStack,
                         PlayerController* player, UsageLogIF* log, QObject* parent = nullptr);
  ~ReanalyzeSettingWindow() override;

  Q_INVOKABLE void update();
  // Asks before the user's edits are thrown away; true for "YES".
  Q_INVOKABLE bool isReanalyzeOK();
  Q_INVOKABLE void onTapReanalyeButton();
  Q_INVOKABLE void beginEdit(int editType, int inSectionID);

  MelodyPartModel& melodyPartModel() { return *melodyPartModel_; }
  AssignPartModel& assignPartModel() { return *assignPartModel_; }
  TavirelCore& core() { return core_; }

 signals:
  void openCloseChanged();
  void signalStartReanalyze();
  void signalFinishReanalyze();

 private:
  bool takeBeforeState(XmlNodes& before) const;
  // Puts the core back after a failed step and ends the progress display.
  void rollBack(const XmlNodes& before);

  TavirelCore& core_;
  QUndoStack* undoStack_;
  PlayerController* player_;
  UsageLogIF* log_;
  std::unique_ptr<MelodyPartModel> melodyPartModel_;
  std::unique_ptr<AssignPartModel> assignPartModel_;
};

}  // namespace DetailEdit
