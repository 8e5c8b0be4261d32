#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A style part's volume (8-15, 16 all). Runs of edits of one part merge into one step, and
// undo leaves playback running.
class EditStyleVolumeCommand : public UpdateSectionCommand {
 public:
  static constexpr int kMergeBase = 128;

  EditStyleVolumeCommand(const std::string& before, const std::string& after, int part,
                         SectionEditor* editor);

  int stylePart() const { return stylePart_; }
  void undo() override;
  void redo() override;
  void refresh() override;

 protected:
  int stylePart_;
};
