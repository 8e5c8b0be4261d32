#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A channel's part in a section assigned or removed.
class EditPartCommand : public UpdateSectionCommand {
 public:
  EditPartCommand(int section, int track, const std::string& before, const std::string& after,
                  SectionEditor* editor)
      : UpdateSectionCommand(section, before, after, editor), trackNo_(track) {}

  int trackNo() const { return trackNo_; }
  void refresh() override;

 private:
  int trackNo_;
};
