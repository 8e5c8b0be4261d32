#pragma once

#include "app/qml/UpdateSectionCommand.h"

// A section number given to an area. previousSectionId is that number when the section
// existed before, else -1: undo then clears the new section first.
class AssignSectionCommand : public UpdateSectionCommand {
 public:
  AssignSectionCommand(int section, int previousSection, const std::string& before,
                       const std::string& after, SectionEditor* editor)
      : UpdateSectionCommand(section, before, after, editor), previousSectionId_(previousSection) {}

  int previousSectionId() const { return previousSectionId_; }
  void undo() override;
  void redo() override;
  void refresh() override;

 private:
  int previousSectionId_;
};
