#pragma once

#include "app/qml/TavirelUndoCommandZlib.h"

class SectionEditViews;
class SectionEditor;

// Base of the section editor's commands: undo and redo stop playback, restore their snapshot
// and refresh. sectionId is the section the edit concerns (20: all, for a meter edit).
class UpdateSectionCommand : public TavirelUndoCommandZlib {
 public:
  UpdateSectionCommand(int section, const std::string& before, const std::string& after,
                       SectionEditor* editor);

  void undo() override;
  void redo() override;
  int sectionId() const { return sectionId_; }

 protected:
  // Stops the preview and the song player, then restores the snapshot.
  void stopAndRestore(const std::vector<char>& snapshot);
  // Restore, select the section, re-read the channel lists, then refresh.
  void restoreThenSelect(const std::vector<char>& snapshot, int section);
  SectionEditViews& views();
  TavirelCore& core();

  int sectionId_;
  SectionEditor* editor_;
};
