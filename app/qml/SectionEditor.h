#pragma once

#include <QObject>
#include <memory>
#include <utility>

#include "app/qml/SectionEditViews.h"
#include "app/qml/TavirelUndoCommandZlib.h"
#include "core/project/XmlNodes.h"

class QUndoStack;
class UsageLogIF;

// How the QML editor changes the style's sections: each operation checks the style's rules,
// asks or warns through the alert popup, changes the engine and records the change as one
// undo step. An operation changes everything or nothing: a failure after a first change puts
// the engine back to the before-state. Keeps no copy of the sections. UI thread only.
class SectionEditor : public QObject {
  Q_OBJECT

 public:
  SectionEditor(const SectionEditViews& views, QUndoStack& undoStack, UsageLogIF* usageLog,
                QObject* parent = nullptr);

  SectionEditViews& views() { return views_; }
  QUndoStack& undoStack() { return undoStack_; }
  // The project as beginEdit(10, ...) found it.
  const XmlNodes& editSnapshot() const { return editSnapshot_; }

  // Type 10 takes the project snapshot and leaves playback alone; any other type stops the
  // style preview and the song player. The section is only logged.
  Q_INVOKABLE int beginEdit(int editType, int inSectionID);
  Q_INVOKABLE void selectSection(int inSectionID);
  Q_INVOKABLE void updateSectionArea(int inSectionID, int begTime, int endTime);
  // A Fill or Break is cut to one bar ending at endTime, or starting at 0 when the area does.
  Q_INVOKABLE void assignSection(int inSectionID, int currentSectionID, int begTime, int endTime);
  // src may be an empty number; swapping a section with itself records nothing.
  Q_INVOKABLE void swapSection(int srcSectionID, int dstSectionID);
  Q_INVOKABLE void removeSection(int inSectionID);

 private:
  // The after-state of the newest command, or the engine's state when the stack is empty.
  bool takeBeforeState(XmlNodes& before);
  // After a failure that may follow a first change: the engine back to before, views shown.
  void rollBack(const XmlNodes& before);
  // Builds the after-state and pushes Command(leading..., before, after, this); the push
  // runs its redo. False, rolled back, when a snapshot cannot be made.
  template <typename Command, typename... Leading>
  bool commit(const XmlNodes& before, Leading... leading);
  // Asks before a Main goes with its Fill; YES removes the Fill.
  bool confirmRemovingFillOf(int main);
  void logSectionEvent(const char* name, const char* method, int section);

  SectionEditViews views_;
  QUndoStack& undoStack_;
  UsageLogIF* usageLog_;
  XmlNodes editSnapshot_;
};
