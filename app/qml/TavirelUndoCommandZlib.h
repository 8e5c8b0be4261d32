#pragma once

#include <QUndoCommand>
#include <string>
#include <vector>

#include "core/model/result.h"

class TavirelCore;
class XmlNodes;

// One undoable edit as two whole-project snapshots, before and after, each kept as a zlib
// stream of the project text. Undo and redo rebuild the engine from one snapshot; they never
// replay the edit. Commands carry no text. UI thread only.
class TavirelUndoCommandZlib : public QUndoCommand {
 public:
  // Ids of the style-volume commands; only equal ids other than kNoMerge merge.
  static constexpr int kNoMerge = -1;

  // The project texts before and after the edit, as the core writes its snapshots.
  TavirelUndoCommandZlib(const std::string& before, const std::string& after);

  // Inflates a snapshot and reads it into nodes; non-zero when either step fails.
  static Result restoreXmlNodes(const std::vector<char>& snapshot, XmlNodes& nodes);
  // The inflating half: the snapshot's text, non-zero when it does not inflate or is empty.
  static Result snapshotText(const std::vector<char>& snapshot, std::string& text);

  int id() const override { return commandId_; }
  // Takes the other command's after-state when the ids are equal.
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override {}
  void redo() override {}
  // Brings the views up to date after a restore.
  virtual void refresh() {}

  // False when a snapshot was empty or did not compress: such a command is never pushed.
  bool holdsBothSnapshots() const;
  const std::vector<char>& beforeXml() const { return beforeXml_; }
  const std::vector<char>& afterXml() const { return afterXml_; }

 protected:
  // Rebuilds the engine from one snapshot. A snapshot that does not inflate or parse is not
  // handed to the engine, which keeps its state; the first such failure of a command is
  // reported.
  bool restoreInto(TavirelCore& core, const std::vector<char>& snapshot);
  // The reading half of restoreInto, for commands that hand the nodes elsewhere.
  bool readSnapshot(const std::vector<char>& snapshot, XmlNodes& nodes);

  int commandId_ = kNoMerge;

 private:
  std::vector<char> beforeXml_;
  std::vector<char> afterXml_;
  bool beforeComplete_ = false;
  bool afterComplete_ = false;
  bool damageReported_ = false;
};
