#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/qml/SectionBeatApplier.h"
#include "app/qml/SectionEditViews.h"
#include "app/qml/TavirelUndoCommandZlib.h"
#include "app/qml/tSectionBeat.h"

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
  // The project text as beginEdit(10, ...) found it; empty when it could not be made.
  const std::string& editSnapshot() const { return editSnapshot_; }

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

  // Parts of a section's channels; a part another channel carries moves only after YES.
  Q_INVOKABLE void assignPart(int inSectionID, int trkNo, int partID);
  Q_INVOKABLE void removePart(int inSectionID, int trkNo);
  // Swapping a channel with itself logs but records nothing.
  Q_INVOKABLE void swapPart(int inSectionID, int srcTrkNo, int dstTrkNo);

  Q_INVOKABLE void editSetctionKeySignature(int inSectionID, int inKey, bool inIsMajor);
  // One meter for the whole style; every area is refitted to its bars.
  Q_INVOKABLE void editAllBeat(int inSectionID, int inNumerator, int inDenominator);
  // A meter per section (20: the common one); sectionID is the one to select afterwards.
  void editSectionBeat(const std::vector<tSectionBeat>& entries, int sectionID);
  // Style part 8-15 (16 all). Takes its before-state from beginEdit(10, ...), so a dial's run
  // of edits of one part becomes one undo step.
  Q_INVOKABLE void editStyleVolume(int inStylePart, int inVolume);
  // Does nothing for a part whose volume was not edited.
  Q_INVOKABLE void resetStyleVolume(int inStylePart);

 private:
  // The after-state of the newest command, or the engine's state when the stack is empty, as
  // text: an edit reads it into a tree only to roll back, and the engine wrote every snapshot
  // refusing any text whose tree would not read.
  bool takeBeforeState(std::string& before);
  // After a failure that may follow a first change: the engine back to before, views shown.
  void rollBack(const std::string& before);
  // A time signature by a mix of section meters: taken from currentSection, the area refitted.
  void takeMeterOf(int currentSection, int section, unsigned long& begTime, unsigned long& endTime);
  // Builds the after-state and pushes Command(leading..., before, after, this); the push
  // runs its redo. False, rolled back, when a snapshot cannot be made.
  template <typename Command, typename... Leading>
  bool commit(const std::string& before, Leading... leading);
  // The engine's state now, as the text a command keeps; false, rolled back to before, when
  // it cannot be made.
  bool takeAfterState(const std::string& before, std::string& after);
  // Pushes a built command; false, rolled back, when it lacks a snapshot.
  bool push(std::unique_ptr<TavirelUndoCommandZlib> command, const std::string& before);
  void logTextEvent(const char* name, const char* method);
  // Asks before a Main goes with its Fill; YES removes the Fill.
  bool confirmRemovingFillOf(int main);
  void logSectionEvent(const char* name, const char* method, int section);

  SectionEditViews views_;
  QUndoStack& undoStack_;
  UsageLogIF* usageLog_;
  // Text alone: a tree of it is built only to roll a failed first step back.
  std::string editSnapshot_;
  SectionBeatApplier beatApplier_;
};
