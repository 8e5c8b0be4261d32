#pragma once

// The widget interface's chord palette: a small tool window with a one-octave keyboard for the
// root and 35 image buttons for the chord type. Picks leave as signals; what it shows as the
// chord is what its owner last set.

#include <QSignalMapper>
#include <QWidget>

#include <array>

#include "ui_ChordPalette.h"

class ChordPalette : public QWidget, public Ui::ChordPalette {
  Q_OBJECT

 public:
  static constexpr int kRoots = 12;
  static constexpr int kTypes = 35;

  explicit ChordPalette(QWidget* parent = nullptr);

  int getChordRoot() const { return chordRoot; }
  int getChordType() const { return chordType; }
  COnOffButton* typeButton(int type) const { return typeButtons[type]; }

 signals:
  void signalsChordRootSelected(int inChordRoot);
  void signalsChordTypeSelected(int inChordType);
  void signalsClose();

 public slots:
  // A pick is only announced; the shown chord stays the owner's until the owner sets it.
  void slotChordRootSelected(int inChordRoot);
  // Roots outside 0-11 and types outside 0-34 are ignored.
  void slotChordRoot(int root);
  void slotChordType(int type);
  void tagButtonClicked(int inTag);
  // Hides QWidget::close() on purpose: the palette's owners decide when it goes away, so a
  // close() reaching the palette as a slot (a connection made by name) must not shut it.
  bool close();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QSignalMapper* signalMapper;
  int chordRoot = 0;
  int chordType = 0;
  std::array<COnOffButton*, kTypes> typeButtons{};
};
