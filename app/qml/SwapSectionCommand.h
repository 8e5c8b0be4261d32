#pragma once

#include "app/qml/UpdateSectionCommand.h"

// The contents of two section numbers exchanged; undo selects dst, redo src.
class SwapSectionCommand : public UpdateSectionCommand {
 public:
  SwapSectionCommand(int src, int dst, const std::string& before, const std::string& after,
                     SectionEditor* editor)
      : UpdateSectionCommand(src, before, after, editor), srcSectionID_(src), dstSectionID_(dst) {}

  void undo() override;
  void redo() override;
  void refresh() override;

 private:
  int srcSectionID_;
  int dstSectionID_;
};
