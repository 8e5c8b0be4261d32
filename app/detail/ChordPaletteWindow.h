#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/detail/ChordPaletteChordTypeModel.h"
#include "app/detail/ChordPaletteKeyModel.h"

class QQmlContext;

// The object behind the QML chord palette: publishes the five palette models, tells QML
// whether the palette is open, lights the keys and type of the current chord and passes every
// palette click on as one notification. UI thread only.
class ChordPaletteWindow : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY chordPalleteOpenedChanged)

 public:
  // context may be null (no view).
  explicit ChordPaletteWindow(QQmlContext* context);

  bool isOpen() const { return isOpen_; }
  // From QML: notifies only on a change.
  void setIsOpen(bool open);

  ChordPaletteKeyModel& chordWhiteKeys() { return *chordWhiteKeys_; }
  ChordPaletteKeyModel& chordBlackKeys() { return *chordBlackKeys_; }
  ChordPaletteKeyModel& bassWhiteKeys() { return *bassWhiteKeys_; }
  ChordPaletteKeyModel& bassBlackKeys() { return *bassBlackKeys_; }
  ChordPaletteChordTypeModel& chordTypes() { return *chordTypes_; }

  static void setChordText(QQmlContext* context, const QString& text);
  static void setMidiInConnected(QQmlContext* context, bool connected);

 signals:
  void notifyChordUpdate();
  void chordPalleteOpenedChanged();

 public slots:
  void updateChordPaletteUI();
  void chordUpdated();
  // Always notify, even when the state does not change.
  void show();
  void hide();

 private:
  std::unique_ptr<ChordPaletteKeyModel> makeKeyModel(int kind);

  bool isOpen_ = false;
  std::unique_ptr<ChordPaletteKeyModel> chordWhiteKeys_;
  std::unique_ptr<ChordPaletteKeyModel> chordBlackKeys_;
  std::unique_ptr<ChordPaletteKeyModel> bassWhiteKeys_;
  std::unique_ptr<ChordPaletteKeyModel> bassBlackKeys_;
  std::unique_ptr<ChordPaletteChordTypeModel> chordTypes_;
};
