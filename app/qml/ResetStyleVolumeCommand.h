#pragma once

#include "app/qml/EditStyleVolumeCommand.h"

// A style part's volume (8-15, 16 all) back to the song's; runs of resets of one part merge.
class ResetStyleVolumeCommand : public EditStyleVolumeCommand {
 public:
  static constexpr int kMergeBase = 160;

  ResetStyleVolumeCommand(const std::string& before, const std::string& after, int part,
                          SectionEditor* editor)
      : EditStyleVolumeCommand(before, after, part, editor) {
    commandId_ = kMergeBase + part;
  }

  void refresh() override;
};
