#pragma once

#include <QObject>
#include <memory>

#include "core/project/XmlNodes.h"

class DialogModel;
class PlayerController;
class QQmlContext;
class QUndoStack;
class ScreenArrangement;
class SectionLabelViewModel;
class SectionViewModel;
class TavirelCore;
class UsageLogIF;

namespace DetailEdit {

class DetailEditWindow;
class DetailParameterModel;

// Controller of the parameter popup that a cell of the detail-edit window's part table opens:
// owns the popup's model and its error dialog, snapshots the project when the edit begins,
// and on OK checks the edited channel's limits, writes the working copy back and records the
// whole change as one undo step. Closing without OK leaves the core as it was. UI thread only.
class DetailParameterWindow : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOpen_ READ isOpen WRITE setIsOpen NOTIFY openCloseChanged)

 public:
  // The beginEdit type that takes the window's own snapshot instead of stopping the preview.
  static constexpr int EditTypeDetailParameter = 11;

  // context may be null (no QML then); the views, the player, detailEditWindow and log may be
  // null in tests.
  DetailParameterWindow(TavirelCore& core, QQmlContext* context, SectionViewModel* sectionViewModel,
                        SectionLabelViewModel* sectionLabelViewModel,
                        DetailEditWindow* detailEditWindow, QUndoStack* undoStack,
                        PlayerController* player, ScreenArrangement* arrangement, UsageLogIF* log,
                        QObject* parent = nullptr);
  ~DetailParameterWindow() override;

  bool isOpen() const { return isOpen_; }
  // Always announces.
  void setIsOpen(bool open);

  Q_INVOKABLE void open();
  Q_INVOKABLE void close();
  Q_INVOKABLE void onTapOKButton();
  Q_INVOKABLE void beginEdit(int editType, int inSectionID);

  DetailParameterModel& model() { return *model_; }
  DialogModel& dialog() { return *dialog_; }
  TavirelCore& core() { return core_; }
  SectionViewModel* sectionViewModel() { return sectionViewModel_; }
  SectionLabelViewModel* sectionLabelViewModel() { return sectionLabelViewModel_; }
  DetailEditWindow* detailEditWindow() { return detailEditWindow_; }
  PlayerController* player() { return player_; }
  ScreenArrangement* arrangement() { return arrangement_; }

 signals:
  void openCloseChanged();

 public slots:
  // What a click on the part table's cell does: opens the popup on display section column
  // (0-14) and channel (0-15) and takes the snapshot the OK starts from.
  void openCell(int column, int channel);

 private:
  void showError(const QString& message);
  bool takeBeforeState(XmlNodes& before) const;

  TavirelCore& core_;
  QUndoStack* undoStack_;
  PlayerController* player_;
  ScreenArrangement* arrangement_;
  SectionViewModel* sectionViewModel_;
  SectionLabelViewModel* sectionLabelViewModel_;
  bool isOpen_ = false;
  std::unique_ptr<DetailParameterModel> model_;
  DetailEditWindow* detailEditWindow_;
  std::unique_ptr<DialogModel> dialog_;
  UsageLogIF* log_;
  XmlNodes editSnapshot_;
  bool hasEditSnapshot_ = false;
};

}  // namespace DetailEdit
