/*
 * Fills the form's combo boxes with device names from the MIDI interface and turns keys into
 * button clicks. The constructor collects the numbered input boxes; resetDevice relies on that
 * list when it refreshes the devices and refills the boxes. The choices stay in the boxes: nothing
 * here sends them to the interface.
 */
#include "app/shell/MidiSetupEditor.h"

#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <array>

#include "app/shell/MidiInterface.h"

namespace {

constexpr int kPixelFont = 12;
constexpr int kInputDevices = 0;
constexpr int kOutputDevices = 1;
constexpr int kDeviceNameBufferSize = 256;

void useDialogFont(QWidget* widget) {
  QFont font = widget->font();
  font.setFamily(QStringLiteral("Sans Serif"));
  font.setPixelSize(kPixelFont);
  widget->setFont(font);
}

void fillWithDevices(QComboBox* box, int kind, int count) {
  box->clear();
  // Row i stands for device i, so a device without a name still gets a row, an empty one.
  for (int i = 0; i < count; ++i) {
    std::array<char, kDeviceNameBufferSize> name{};
    // The interface terminates within the size it is given: one byte is kept spare.
    LF_Midi_GetDeviceName(kind, i, kDeviceNameBufferSize - 1, name.data());
    box->addItem(QString::fromUtf8(name.data()));
  }
}

}  // namespace

MidiSetupEditor::MidiSetupEditor(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  for (QWidget* widget : std::array<QWidget*, 6>{m_pMidiResetButton, m_pOkButton, m_pCancelButton,
                                                 m_pMidiInputDeviceGroupBox,
                                                 m_pMidiOutputDeviceGroupBox, m_pMidiOutBox}) {
    useDialogFont(widget);
  }
  // The form decides how many boxes there are: the search ends at the first missing number, so the
  // names have to count up from 0 without a gap.
  for (int i = 0;; ++i) {
    auto* box = findChild<QComboBox*>(QStringLiteral("m_pMidiInBox_%1").arg(i));
    if (box == nullptr) break;
    useDialogFont(box);
    inputBoxes_.append(box);
  }
}

MidiSetupEditor::~MidiSetupEditor() = default;

void MidiSetupEditor::clickedOk() {
  accept();
}

void MidiSetupEditor::clickedCancel() {
  reject();
}

void MidiSetupEditor::resetDevice() {
  // Comes before the counts are read, which would otherwise describe the old lists.
  LF_Midi_RefreshDevices();
  const int inputs = LF_Midi_GetDeviceCount(kInputDevices);
  const int outputs = LF_Midi_GetDeviceCount(kOutputDevices);
  for (QComboBox* box : inputBoxes_) fillWithDevices(box, kInputDevices, inputs);
  fillWithDevices(m_pMidiOutBox, kOutputDevices, outputs);
  const int slotCount = LF_Midi_GetInPortSlotCount();
  for (int slot = 0; slot < slotCount && slot < inputBoxes_.size(); ++slot) {
    // A combo box selects its first entry when it is filled from empty, so the choice has to be
    // cleared after the filling.
    inputBoxes_[slot]->setCurrentIndex(-1);
  }
  m_pMidiOutBox->setCurrentIndex(-1);
}

void MidiSetupEditor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      m_pOkButton->click();
      break;
    case Qt::Key_Escape:
      m_pCancelButton->click();
      break;
    default:
      break;
  }
}
