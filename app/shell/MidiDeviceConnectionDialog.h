#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/device/CrossThreadCalls.h"

class ScreenArrangement;
class modelModeEditor;

// One keyboard the identity reply names: bytes 6 to 9 of the reply, its line (0 the smaller
// keyboards with two Main sections, 1 the larger ones) and the name shown.
struct KeyboardModel {
  std::array<uint8_t, 4> identity;
  int kind;
  const char* name;
};
extern const std::vector<KeyboardModel> gKeyboardModelTable;

struct IdentityResult {
  bool received = false;
  std::array<uint8_t, 4> bytes{};
};

// What one connection attempt waits on: the MIDI input thread stores the reply bytes under
// the lock and ends the wait by a call queued to the UI thread, which reads them after it.
class IdentityReplyWaiter : public QObject {
 public:
  void storeReply(const uint8_t* bytes, unsigned length);
  // Runs the loop until a usable reply or the timeout.
  IdentityResult wait(int timeoutMs);

 private:
  std::mutex lock_;
  std::array<uint8_t, 4> bytes_{};
  QEventLoop loop_;
  CrossThreadCalls uiCalls_;
};

// Registered with the MIDI input only while an attempt waits (MIDI input thread).
void identityReplyCallback(const unsigned char* bytes, unsigned length);

// The keyboard connection attempt: asks the keyboard who it is, names it and offers to switch
// to two Main sections for a keyboard of the smaller line. UI thread only.
class MidiDeviceConnectionDialog : public QObject {
  Q_OBJECT

 public:
  static constexpr int kReplyTimeoutMs = 1000;

  // The editor makes the switch an undo step.
  MidiDeviceConnectionDialog(modelModeEditor* modelModeEditor,
                             ScreenArrangement* screenArrangement);

  // Sends the identity request and waits for the reply at most a second.
  static IdentityResult requestIdentityReply();

 signals:
  void finishMIDIConnection();

 public slots:
  void onStartMIDIConnection();

 private:
  int show(const QByteArray& name, int stage);

  modelModeEditor* modelModeEditor_;
  ScreenArrangement* screenArrangement_;
};
