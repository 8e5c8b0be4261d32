/*
 * Carries out a model mode change between two snapshots of the whole project and records the pair
 * on the undo stack. Both changeModelMode() overloads lead to change(), which takes the before
 * side, converts through modes_, takes the after side and pushes the command. startInModelMode()
 * converts, announces and refreshes without touching the stack.
 */
#include "app/qml/modelModeEditor.h"

#include <QDebug>
#include <QUndoStack>
#include <memory>

#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/ChangeModelModeCommand.h"
#include "app/qml/internal/qmlLog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/variConverterInfoLst.h"
#include "core/project/XmlNodes.h"

modelModeEditor::modelModeEditor(const SectionEditViews& views, modelModeMngr& modes,
                                 QUndoStack& undoStack, QObject* parent)
    : QObject(parent), views_(views), modes_(modes), undoStack_(undoStack) {}

void modelModeEditor::changeModelMode(int inMode) {
  change(inMode, nullptr);
}

void modelModeEditor::changeModelMode(int inMode, const variConverterInfoLst& vTargetSection) {
  change(inMode, &vTargetSection);
}

int modelModeEditor::beginEdit(int editType, int inSectionID) {
  qCDebug(qmlLog) << "beginEdit" << editType << inSectionID;
  views_.player().stylePlayStop();
  LF_Smf_Stop();
  return 0;
}

// The newest done command already holds the project as it left it, so its text is restored instead
// of asking the engine: at index 3 that is command 2. The cast needs every command on this stack
// to derive from TavirelUndoCommandZlib.
bool modelModeEditor::takeBeforeState(XmlNodes& before) {
  const int done = undoStack_.index();
  if (done == 0) return views_.core().createCurrentXmlNodes(before) == kOk;
  const auto* newest = static_cast<const TavirelUndoCommandZlib*>(undoStack_.command(done - 1));
  return TavirelUndoCommandZlib::restoreXmlNodes(newest->afterXml(), before) == kOk;
}

void modelModeEditor::startInModelMode(int mode) {
  if (modes_.changeModelMode(mode) != kOk) return;
  announceModelMode(mode);
  ChangeModelModeCommand::refreshViews(views_);
}

// The current mode is chosen again on purpose too, as one more undo step.
void modelModeEditor::change(int mode, const variConverterInfoLst* replacement) {
  // With no command done this reads the engine, so it must come before the new list and the
  // conversion alter it.
  XmlNodes before;
  if (!takeBeforeState(before)) return;
  if (replacement != nullptr) views_.core().setVariConvInfo(*replacement);
  if (modes_.changeModelMode(mode) != kOk) return;
  std::string after;
  if (views_.core().createCurrentXmlText(after) != kOk) return;
  auto command = std::make_unique<ChangeModelModeCommand>(before.sourceText, after, this);
  if (!command->holdsBothSnapshots()) return;
  // The stack takes ownership and calls redo() at once, so the first change runs through the
  // command's redo too.
  undoStack_.push(command.release());
}
