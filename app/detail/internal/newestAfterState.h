#pragma once

class QUndoStack;
class XmlNodes;

namespace DetailEdit {

// The project after the last executed command, which is the state a new command starts from.
// False when no command was executed (the caller takes its own snapshot) or the snapshot
// does not read back; hasCommand tells the two apart.
bool newestAfterState(const QUndoStack& stack, XmlNodes& nodes, bool& hasCommand);

}  // namespace DetailEdit
