#pragma once

#include "app/qml/UpdateSectionCommand.h"

// Time signatures of one section, or of all (a negative section), changed; areas may have
// moved to whole bars, so labels and the dragged area are redone.
class EditSectionTimeSigCommand : public UpdateSectionCommand {
 public:
  using UpdateSectionCommand::UpdateSectionCommand;
  void refresh() override;
};
