/*
 * Creates the palette's models, publishes them to QML under fixed names and joins their clicks
 * into one signal. A click travels from a model's chordUpdated through this object's slot to
 * notifyChordUpdate. The way back is separate: updateChordPaletteUI reads the engine's chord and
 * hands it to the models. The open state is kept here and announced through the isOpen property.
 */
#include "app/detail/ChordPaletteWindow.h"

#include <QQmlContext>

#include "app/playback/chordBridge.h"

// Whether a chord input is chosen is asked of the shell's MIDI interface; the shell hands the
// answer in through setMidiInConnected, so this folder needs no way up to it.
ChordPaletteWindow::ChordPaletteWindow(QQmlContext* context) {
  // Registering the pointer types by name lets Qt carry them in variants and queued signals.
  qRegisterMetaType<ChordPaletteKeyModel*>("ChordPaletteKeyModel*");
  qRegisterMetaType<ChordPaletteChordTypeModel*>("ChordPaletteChordTypeModel*");
  if (context != nullptr) context->setContextProperty(QStringLiteral("chordPaletteWindow"), this);
  chordWhiteKeys_ = makeKeyModel(ChordPaletteKeyModel::ChordWhiteKeys);
  chordBlackKeys_ = makeKeyModel(ChordPaletteKeyModel::ChordBlackKeys);
  bassWhiteKeys_ = makeKeyModel(ChordPaletteKeyModel::BassWhiteKeys);
  bassBlackKeys_ = makeKeyModel(ChordPaletteKeyModel::BassBlackKeys);
  chordTypes_ = std::make_unique<ChordPaletteChordTypeModel>();
  connect(chordTypes_.get(), &ChordPaletteChordTypeModel::chordUpdated, this,
          &ChordPaletteWindow::chordUpdated);
  if (context != nullptr) {
    context->setContextProperty(QStringLiteral("chordWhiteKeyModel"), chordWhiteKeys_.get());
    context->setContextProperty(QStringLiteral("chordBlackKeyModel"), chordBlackKeys_.get());
    context->setContextProperty(QStringLiteral("bassWhiteKeyModel"), bassWhiteKeys_.get());
    context->setContextProperty(QStringLiteral("bassBlackKeyModel"), bassBlackKeys_.get());
    context->setContextProperty(QStringLiteral("chordTypeModel"), chordTypes_.get());
    setChordText(context, QStringLiteral("CMaj"));
    // The engine reports on-bass as a byte; QML gets a plain bool, true for anything but 0.
    u8 onBass = 0;
    LF_Chord_GetOnBass(&onBass);
    context->setContextProperty(QStringLiteral("onBassEnabled"), onBass != 0);
    // Defines the property at once, so QML bindings find it before the shell has given its first
    // answer.
    setMidiInConnected(context, false);
  }
  isOpen_ = false;
  emit chordPalleteOpenedChanged();
}

std::unique_ptr<ChordPaletteKeyModel> ChordPaletteWindow::makeKeyModel(int kind) {
  auto model = std::make_unique<ChordPaletteKeyModel>(kind);
  connect(model.get(), &ChordPaletteKeyModel::chordUpdated, this,
          &ChordPaletteWindow::chordUpdated);
  return model;
}

void ChordPaletteWindow::setIsOpen(bool open) {
  // A QML binding that writes back the value it was just told ends here instead of causing another
  // notification.
  if (isOpen_ == open) return;
  isOpen_ = open;
  emit chordPalleteOpenedChanged();
}

void ChordPaletteWindow::setChordText(QQmlContext* context, const QString& text) {
  if (context != nullptr)
    context->setContextProperty(QStringLiteral("chordPaletteChordText"), text);
}

void ChordPaletteWindow::setMidiInConnected(QQmlContext* context, bool connected) {
  if (context != nullptr) {
    context->setContextProperty(QStringLiteral("isMidiInConnected"), connected);
  }
}

void ChordPaletteWindow::updateChordPaletteUI() {
  u8 root = 0;
  u8 type = 0;
  // 127 is no key's note number, so a bass root of 127 leaves both bass rows dark.
  u8 bassRoot = 127;
  u8 bassType = 127;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  // White and black rows both get the root, and only the row holding that note lights up: root 6
  // lights row 3 of the black keys and clears the white ones.
  chordWhiteKeys_->setSelectedNote(root);
  chordBlackKeys_->setSelectedNote(root);
  bassWhiteKeys_->setSelectedNote(bassRoot);
  bassBlackKeys_->setSelectedNote(bassRoot);
  chordTypes_->setSelectedType(type);
}

void ChordPaletteWindow::chordUpdated() {
  // The keys are not relit here; that waits until updateChordPaletteUI is called.
  emit notifyChordUpdate();
}

void ChordPaletteWindow::show() {
  isOpen_ = true;
  emit chordPalleteOpenedChanged();
}

void ChordPaletteWindow::hide() {
  isOpen_ = false;
  emit chordPalleteOpenedChanged();
}
