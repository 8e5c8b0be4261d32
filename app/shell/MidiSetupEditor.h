#pragma once

// A widget dialog that lists the MIDI devices for the five input port slots and the one
// output. Nothing in the application opens it: the device settings of the scene took its
// place. It stays beside the MIDI interface it reads.

#include <QDialog>
#include <QList>

#include "ui_MidiSetupEditor.h"

class QComboBox;
class QKeyEvent;

class MidiSetupEditor : public QDialog, public Ui::MidiSetupEditor {
  Q_OBJECT

 public:
  explicit MidiSetupEditor(QWidget* parent = nullptr);
  ~MidiSetupEditor() override;

  // The input boxes in slot order, as the form names them.
  const QList<QComboBox*>& inputBoxes() const { return inputBoxes_; }

 public slots:
  void clickedOk();
  void clickedCancel();
  // Reads the device lists again and offers them in every box, none chosen.
  void resetDevice();

 protected:
  // Return and Enter press OK, Escape presses Cancel; nothing else goes further.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QComboBox*> inputBoxes_;
};
