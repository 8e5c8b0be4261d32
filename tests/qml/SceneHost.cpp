/*
 * Builds the scene the tests run against: the view models are published on the widget's root
 * context, the windows that take that context are made, and only then is the QML loaded and shown.
 * The names given here are the ones the scene's bindings look up, so a renamed or late property
 * would show up as a QML warning, which the host records.
 */
#include "tests/qml/SceneHost.h"

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QTest>

#include "app/shell/openedFileKinds.h"

namespace qmltest {

SceneHost::SceneHost() {
  screenArrangement.setEasyPageNo(1);
  // The root object follows the widget's size, so the scene is laid out at 640 by 640.
  widget_.setResizeMode(QQuickWidget::SizeRootObjectToView);
  widget_.resize(640, 640);
  QQmlContext* context = widget_.rootContext();
  context->setContextProperty("developMode", false);
  context->setContextProperty("positionConveter", &positionConverter);
  context->setContextProperty("sectionPlayInfo", &sectionPlayInfo);
  context->setContextProperty("progressInfo", &progressInfo);
  context->setContextProperty("screenArrangement", &screenArrangement);
  context->setContextProperty("openedFileSuffixes", suffixesOf(FileKind::kNone));
  context->setContextProperty("areaSelectorViewModel", &areaSelectorViewModel);
  context->setContextProperty("appPreference", &appPreference);
  context->setContextProperty("sectionViewModel", &sectionViewModel);
  context->setContextProperty("transportInfo", &transportInfo);
  context->setContextProperty("playerController", &playerController);
  context->setContextProperty("pianoRollViewModel", &pianoRollViewModel);
  context->setContextProperty("sectionLabelViewModel", &sectionLabelViewModel);
  context->setContextProperty("markerViewModel", &markerViewModel);
  context->setContextProperty("sectionEditor", &sectionEditor);
  context->setContextProperty("partPanelViewModel", &partPanelViewModel);
  context->setContextProperty("styleBeatEditorViewModel", &styleBeatEditorViewModel);
  context->setContextProperty("midiDeviceWindow", &midiDeviceWindow);
  context->setContextProperty("shortCutDistributor", &shortCutReceiver);
  updateNotificationDialogModel.registerContext(context);
  detailEditWindow = std::make_unique<DetailEdit::DetailEditWindow>(
      gTavirelCore, context, &undoStack, &playerController, &screenArrangement,
      &sectionLabelViewModel, nullptr);
  // It takes a pointer to the detail edit window, so that one has to be made first.
  detailParameterWindow = std::make_unique<DetailEdit::DetailParameterWindow>(
      gTavirelCore, context, &sectionViewModel, &sectionLabelViewModel, detailEditWindow.get(),
      &undoStack, &playerController, &screenArrangement, nullptr);
  reanalyzeSettingWindow = std::make_unique<DetailEdit::ReanalyzeSettingWindow>(
      gTavirelCore, context, &undoStack, &playerController, nullptr);
  chordPaletteWindow = std::make_unique<ChordPaletteWindow>(context);
  fileTransferWindow.registerContext(context);
  // Installed before the widget is shown, so the relay sees its events from the first one on.
  widget_.installEventFilter(&dragAnswerRelay_);
  widget_.setSource(QUrl("qrc:/qml/main_2.qml"));
  // The root object exists only after the source has loaded, so it cannot be handed over earlier.
  screenArrangement.setQmlRoot(probe.root());
  widget_.show();
  // A constructor cannot use ASSERT, so a window that is never exposed is recorded as a failure
  // and the case goes on.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget_));
}

}  // namespace qmltest
