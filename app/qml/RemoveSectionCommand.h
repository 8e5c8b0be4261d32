#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A section removed; undo selects it again, redo the first section left.
class RemoveSectionCommand : public UpdateSectionCommand {
 public:
  using UpdateSectionCommand::UpdateSectionCommand;

  void undo() override;
  void redo() override;
  void refresh() override;
};
