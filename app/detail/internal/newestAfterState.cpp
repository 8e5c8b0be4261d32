/*
 * Restores the after-snapshot of the newest executed command on an undo stack.
 */
#include "app/detail/internal/newestAfterState.h"

#include <QUndoStack>

#include "app/qml/TavirelUndoCommandZlib.h"

namespace DetailEdit {

bool newestAfterState(const QUndoStack& stack, XmlNodes& nodes, bool& hasCommand) {
  const int index = stack.index();
  hasCommand = index > 0;
  if (!hasCommand) return false;
  // command(index - 1) is the last one executed; the unchecked cast requires a stack of this class
  // alone.
  const auto* newest = static_cast<const TavirelUndoCommandZlib*>(stack.command(index - 1));
  return TavirelUndoCommandZlib::restoreXmlNodes(newest->afterXml(), nodes) == kOk;
}

}  // namespace DetailEdit
