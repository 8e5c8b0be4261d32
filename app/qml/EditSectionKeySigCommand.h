#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A section's key signature changed.
class EditSectionKeySigCommand : public UpdateSectionCommand {
 public:
  using UpdateSectionCommand::UpdateSectionCommand;
  void refresh() override;
};
