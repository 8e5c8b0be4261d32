#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A section's area moved: selects the section and shows its area, or the first section when
// the restored project lacks it.
class UpdateSectionAreaCommand : public UpdateSectionCommand {
 public:
  using UpdateSectionCommand::UpdateSectionCommand;
  void refresh() override;
};
