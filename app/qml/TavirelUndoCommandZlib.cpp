/*
 * Compresses the two project texts of an edit; restoreInto later inflates one, parses it into
 * nodes and gives those to the core. The static stages return zero for success or a code built
 * from the failing step. The core is reached only after they succeed, so a bad snapshot leaves its
 * state as it was.
 */
#include "app/qml/TavirelUndoCommandZlib.h"

#include <string>

#include "app/qml/internal/qmlLog.h"
#include "core/convert/TavirelCore.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

namespace {

// Marks which step failed; kEmpty covers both an empty text and a parse that gave no nodes.
enum RestoreStep : unsigned { kInflate = 1, kEmpty = 2, kRead = 3 };

bool compressSnapshot(const std::string& text, std::vector<char>& bytes) {
  if (text.empty()) return false;
  return infoCommonDecorator::compress_string(text, bytes) == 0 && !bytes.empty();
}

}  // namespace

// The compress calls fill the byte vectors, so those members must stay declared before the flags:
// members are initialized in declaration order.
TavirelUndoCommandZlib::TavirelUndoCommandZlib(const std::string& before, const std::string& after)
    : QUndoCommand(nullptr),
      beforeComplete_(compressSnapshot(before, beforeXml_)),
      afterComplete_(compressSnapshot(after, afterXml_)) {}

Result TavirelUndoCommandZlib::snapshotText(const std::vector<char>& snapshot, std::string& text) {
  if (const int r = infoCommonDecorator::decompress_string(snapshot, text)) {
    return failStep(kInflate, static_cast<Result>(r));
  }
  if (text.empty()) return failStep(kEmpty, 0);
  return kOk;
}

Result TavirelUndoCommandZlib::restoreXmlNodes(const std::vector<char>& snapshot, XmlNodes& nodes) {
  std::string text;
  if (const Result r = snapshotText(snapshot, text)) return r;
  if (const Result r = nodes.remakeXmlNodesFromText(std::move(text))) return failStep(kRead, r);
  if (nodes.nodes.empty()) return failStep(kEmpty, 0);
  return kOk;
}

bool TavirelUndoCommandZlib::mergeWith(const QUndoCommand* other) {
  if (other->id() != id()) return false;
  if (other != this) {
    // The before-state stays, so merging A to B with B to C leaves one step from A to C.
    afterXml_ = static_cast<const TavirelUndoCommandZlib*>(other)->afterXml_;
  }
  return true;
}

bool TavirelUndoCommandZlib::holdsBothSnapshots() const {
  return beforeComplete_ && afterComplete_;
}

bool TavirelUndoCommandZlib::restoreInto(TavirelCore& core, const std::vector<char>& snapshot) {
  XmlNodes nodes;
  if (!readSnapshot(snapshot, nodes)) return false;
  core.parseXmlForUndo(nodes);
  return true;
}

bool TavirelUndoCommandZlib::readSnapshot(const std::vector<char>& snapshot, XmlNodes& nodes) {
  const Result read = restoreXmlNodes(snapshot, nodes);
  if (read == kOk) return true;
  // One flag serves both snapshots, so repeated undo and redo log a failure once per command.
  if (!damageReported_) {
    damageReported_ = true;
    qCDebug(qmlLog) << "An undo snapshot could not be read; the project stays as it is. Code"
                    << Qt::hex << read;
  }
  return false;
}
