#pragma once

#include <QObject>

#include "app/qml/ModelModeUndoTargetIF.h"
#include "app/qml/SectionEditViews.h"

class QUndoStack;
class XmlNodes;
class modelModeMngr;
class variConverterInfoLst;

// Switches the keyboard model mode as one undo step: the style is converted to the new mode's
// format, and undo or redo put back the whole project of either side. Failures end a change
// silently, without an undo step. UI thread only.
class modelModeEditor : public QObject, public ModelModeUndoTargetIF {
  Q_OBJECT

 public:
  modelModeEditor(const SectionEditViews& views, modelModeMngr& modes, QUndoStack& undoStack,
                  QObject* parent = nullptr);

  // Keeps the engine's own four-to-two list.
  Q_INVOKABLE void changeModelMode(int inMode);
  // The engine folds four variations into two by vTargetSection from now on, even when the
  // mode itself cannot be changed.
  void changeModelMode(int inMode, const variConverterInfoLst& vTargetSection);
  // The mode the window starts in: no edit of the user's, so no undo step and none of the two
  // whole-document snapshots a step takes, which made up a third of every start.
  void startInModelMode(int mode);

  // Stops the style preview and the song player whatever the type.
  Q_INVOKABLE int beginEdit(int editType, int inSectionID) override;

  // ModelModeUndoTargetIF
  modelModeMngr& modelModes() override { return modes_; }
  SectionEditViews& views() override { return views_; }
  void announceModelMode(int mode) override { emit signalModlModeChanged(mode); }

 signals:
  // The mode an undo or redo found in its snapshot; -1 when none matches.
  void signalModlModeChanged(int mode);

 private:
  void change(int mode, const variConverterInfoLst* replacement);
  // The after-state of the newest command, or the engine's state when none is done.
  bool takeBeforeState(XmlNodes& before);

  SectionEditViews views_;
  modelModeMngr& modes_;
  QUndoStack& undoStack_;
};
