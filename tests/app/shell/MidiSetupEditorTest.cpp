/*
 * Drives a real MidiSetupEditor over fake MIDI devices and checks the device lists a reset fills
 * in, the keys that close the dialog and the layout of its form. The fixture registers the fake
 * sources and destinations before a test builds its editor, so the editor finds them from the
 * start. The tests then act through clicks, key events or direct calls and read the editor's
 * widgets to see the outcome.
 */
#include "app/shell/MidiSetupEditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/playback/SmfPlayer.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// Two keyboards and two modules; the synthesizer is the third output.
class MidiSetupEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    // The tests compare whole device lists, so they hold only if no device from an earlier test is
    // left when these are added.
    app_ResetModules();
    systems_->midi->addSource("Keyboard A");
    // The id is kept because one test later takes this keyboard away through it.
    keyboardB_ = systems_->midi->addSource("Keyboard B");
    systems_->midi->addDestination("Module 1");
    systems_->midi->addDestination("Module 2");
    SmfPlayer_create(nullptr, nullptr);
    LF_Midi_ResetInPortMap(5);
  }
  void TearDown() override { app_ResetModules(); }

  static QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
    return texts;
  }

  // Points at an object the fixture does not own; SetUp takes the address of what
  // fakeDeviceSystems() returns by reference.
  testsupport::FakeDeviceSystems* systems_ = nullptr;
  uint32_t keyboardB_ = 0;
};

TEST_F(MidiSetupEditorTest, ResetOffersEveryDeviceInEveryBoxWithNoneChosen) {
  MidiSetupEditor editor;
  ASSERT_EQ(editor.inputBoxes().size(), 5);
  editor.m_pMidiResetButton->click();
  for (const QComboBox* box : editor.inputBoxes()) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(items(box), (QStringList{"Keyboard A", "Keyboard B"}));
    // A combo box picks its first item by itself when an empty box is filled, so -1 shows that the
    // reset clears the choice after filling.
    EXPECT_EQ(box->currentIndex(), -1);
  }
  const QStringList outputs = items(editor.m_pMidiOutBox);
  ASSERT_EQ(outputs.size(), 3);
  // The synthesizer, as the third entry, is only counted; its text is not compared.
  EXPECT_EQ(outputs.mid(0, 2), (QStringList{"Module 1", "Module 2"}));
  EXPECT_EQ(editor.m_pMidiOutBox->currentIndex(), -1);

  // A second reset after a device left lists only what is there now.
  systems_->midi->removeEndpoint(keyboardB_);
  editor.resetDevice();
  // Index 4 is the last of the five boxes, so a reset that stopped early would show here.
  EXPECT_EQ(items(editor.inputBoxes()[4]), QStringList{"Keyboard A"});
}

TEST_F(MidiSetupEditorTest, KeysCloseTheDialogAsItsButtonsDo) {
  const struct {
    const char* name;
    Qt::Key key;
    bool closes;
    int result;
  } cases[] = {
      {"return", Qt::Key_Return, true, QDialog::Accepted},
      {"enter", Qt::Key_Enter, true, QDialog::Accepted},
      {"escape", Qt::Key_Escape, true, QDialog::Rejected},
      {"other", Qt::Key_A, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSetupEditor editor;
    // A new dialog's result is 0, the same value as Rejected. Starting from -1 tells a real reject
    // by Escape from a dialog that was never closed.
    editor.setResult(-1);
    editor.show();
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the checks below need no event loop, and
    // the event may live on the stack.
    QCoreApplication::sendEvent(&editor, &press);
    EXPECT_EQ(editor.isVisible(), !c.closes);
    EXPECT_EQ(editor.result(), c.result);
    // A key event starts out accepted, so this fails once the dialog ignores it; that goes for the
    // key that closes nothing too.
    EXPECT_TRUE(press.isAccepted());
  }
}

TEST_F(MidiSetupEditorTest, TheFormKeepsItsFixedSizeTextsAndTabOrder) {
  MidiSetupEditor editor;
  EXPECT_EQ(editor.size(), QSize(380, 300));
  // Minimum and maximum share the width 380, so only the height can change, between 180 and 300,
  // and the form opens at its tallest.
  EXPECT_EQ(editor.minimumSize(), QSize(380, 180));
  EXPECT_EQ(editor.maximumSize(), QSize(380, 300));
  EXPECT_EQ(editor.m_pMidiInputDeviceGroupBox->title(), "MIDI Input Device");
  EXPECT_EQ(editor.m_pMidiOutputDeviceGroupBox->title(), "MIDI Output Device");
  EXPECT_EQ(editor.inputBoxes()[4]->geometry(), QRect(100, 140, 246, 22));
  EXPECT_EQ(editor.m_pCancelButton->geometry(), QRect(290, 260, 81, 23));
  EXPECT_FALSE(editor.m_pOkButton->isDefault());
  // Follows the tab order one link at a time: OK, Cancel, the output box, then the reset button.
  EXPECT_EQ(editor.m_pOkButton->nextInFocusChain(), editor.m_pCancelButton);
  EXPECT_EQ(editor.m_pCancelButton->nextInFocusChain(), editor.m_pMidiOutBox);
  EXPECT_EQ(editor.m_pMidiOutBox->nextInFocusChain(), editor.m_pMidiResetButton);
  EXPECT_EQ(editor.m_pOkButton->font().family(), "Sans Serif");
  EXPECT_EQ(editor.inputBoxes()[0]->font().pixelSize(), 12);
}

}  // namespace
