#pragma once

#include "app/qml/UpdateSectionCommand.h"

// The parts of two channels of a section exchanged.
class SwapPartCommand : public UpdateSectionCommand {
 public:
  using UpdateSectionCommand::UpdateSectionCommand;
  void refresh() override;
};
