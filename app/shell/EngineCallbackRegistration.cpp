#include "app/shell/EngineCallbackRegistration.h"

#include <QLoggingCategory>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "app/device/MidiEvent.h"
#include "app/playback/AppHookReceiver.h"
#include "app/playback/MidiMngr.h"
#include "app/playback/SongTransport.h"
#include "app/playback/chordBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/internal/shellLog.h"
#include "core/convert/progress.h"

namespace {

// The registered window and the calls into it that other threads are making. The window is
// set and cleared on the UI thread; clearing waits until no such call is left.
std::mutex gateMutex;
std::condition_variable gateIdle;
MainWindow* gateWindow = nullptr;
QThread* windowThread = nullptr;
int callsInFlight = 0;

// Another thread's call: runs `call` on the window unless none is registered, and the window
// cannot go away before it returns.
template <typename Call>
void visitWindow(Call call) {
  MainWindow* window = nullptr;
  {
    std::lock_guard lock(gateMutex);
    if (gateWindow == nullptr) return;
    window = gateWindow;
    ++callsInFlight;
  }
  call(*window);
  std::lock_guard lock(gateMutex);
  if (--callsInFlight == 0) gateIdle.notify_all();
}

// The callbacks meant for the window's own thread, where it is also registered and removed;
// null on any other thread.
MainWindow* windowOnThisThread() {
  std::lock_guard lock(gateMutex);
  return QThread::currentThread() == windowThread ? gateWindow : nullptr;
}

// Song player threads: only signals, queued to the window by their automatic connections.
void smfStopCallback(int status) {
  visitWindow([status](MainWindow& window) { emit window.signalStop(status); });
}

void smfEventCallback(u32 play, u32 tick) {
  visitWindow([play, tick](MainWindow& window) { emit window.siganalLocation(play, tick); });
}

// The MIDI input thread: handed on at once, on that thread.
void midiInShortCallback(int, int status, int data1, int data2, uint64_t microseconds) {
  visitWindow([&](MainWindow& window) {
    const MidiEvent event(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                          static_cast<uint8_t>(data2), microseconds);
    window.handleExternalMidiInput(&event);
  });
}

void midiInLongCallback(int, const uint8_t* data, int length, uint64_t microseconds) {
  visitWindow([&](MainWindow& window) {
    const MidiEvent event(data, length, microseconds);
    window.handleExternalMidiInput(&event);
  });
}

// The chord bridge, polled by the timer.
void chordChangeCallback(int) {
  if (MainWindow* window = windowOnThisThread()) window->onChordChanged();
}

// The conversion core's steps. The transfer thread builds its image through the core too:
// only the window's own thread shows them.
void progressCallback(int current, int steps) {
  qCDebug(shellLog) << "cpp onProgress_callback() 1";
  MainWindow* window = windowOnThisThread();
  if (window == nullptr) return;
  qCDebug(shellLog).nospace() << "cpp onProgress_callback() 2 [" << current << "/" << steps << "]";
  window->showCoreProgress(current, steps);
}

}  // namespace

EngineCallbackRegistration::EngineCallbackRegistration(MainWindow& window) : window_(window) {
  {
    std::lock_guard lock(gateMutex);
    gateWindow = &window_;
    windowThread = QThread::currentThread();
  }
  // Taken over from an earlier registration, it would otherwise be called twice.
  removeSmfStopListener(smfStopCallback);
  LF_Smf_AddStopListener(smfStopCallback);
  LF_Smf_SetEventCallback(smfEventCallback);
  LF_Midi_SetShortMessageCallback(midiInShortCallback);
  LF_Midi_SetLongMessageCallback(midiInLongCallback);
  LF_Chord_SetChangeCallback(chordChangeCallback);
  setProgressCB(progressCallback);
  setAppHookReceiver(&window_.engineHooks());
}

EngineCallbackRegistration::~EngineCallbackRegistration() {
  {
    std::unique_lock lock(gateMutex);
    if (gateWindow != &window_) return;
    gateWindow = nullptr;
    windowThread = nullptr;
    gateIdle.wait(lock, [] { return callsInFlight == 0; });
  }
  setAppHookReceiver(nullptr);
  removeSmfStopListener(smfStopCallback);
  LF_Smf_SetEventCallback(nullptr);
  LF_Midi_SetShortMessageCallback(nullptr);
  LF_Midi_SetLongMessageCallback(nullptr);
  LF_Chord_SetChangeCallback(nullptr);
  setProgressCB(nullptr);
}
