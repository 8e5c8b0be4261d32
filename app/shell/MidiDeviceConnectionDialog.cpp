/*
 * Tries to recognise a connected keyboard: it asks for the MIDI identity, waits in a nested event
 * loop, looks the four answer bytes up in a table and shows each stage in a dialog. The reply
 * enters on the MIDI input thread through a plain callback, reaches the waiter by a global pointer
 * and ends the wait by a call posted to the UI thread. The waiter lives on the requester's stack,
 * so the order of publishing, registering and withdrawing it matters. A smaller-line keyboard can
 * lead on to a mode change.
 */
#include "app/shell/MidiDeviceConnectionDialog.h"

#include <QMetaObject>
#include <QTimer>

#include "app/device/IdentityMessage.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/modelModeEditor.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/coreInterface.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"

namespace {

constexpr int kSmallerLine = 0;
constexpr int kLargerLine = 1;
enum Stage {
  kClose = -1,
  kConnecting = 0,
  kAsk = 1,
  kAskWithWarning = 2,
  kConnected = 3,
  kFailed = 4
};
constexpr int kChangeToTwoMains = 0;
constexpr uint8_t kFirstFamily = 0x41;
constexpr uint8_t kLastFamily = 0x4C;

// The waiter of the running attempt; written on the UI thread only while no callback is
// registered, so the input thread reads it under the identity filter's own lock.
IdentityReplyWaiter* gIdentityReplyWaiter = nullptr;

// All-zero bytes fail the range test, so a waiter that has stored nothing needs no separate flag.
// 00 44 36 1F passes, as 0x44 lies within 0x41 to 0x4C.
bool isUsable(const std::array<uint8_t, 4>& bytes) {
  return bytes[0] == 0 && bytes[1] >= kFirstFamily && bytes[1] <= kLastFamily;
}

}  // namespace

// The shown name also becomes the screen's model name, one model a line.
int MidiDeviceConnectionDialog::show(const QByteArray& name, int stage) {
  // A negative stage leaves the model name on the screen as it was; an empty name with any other
  // stage clears it.
  if (stage >= 0) {
    screenArrangement_->setModelName(QString::fromUtf8(name).replace('/', '\n'));
  }
  return showQmlMidiDeviceConnectionDialog(name, stage);
}

// The lookup compares all four bytes, so 00 44 42 1C is Aurelia while 00 44 42 1F is KS-350. An
// entry must also pass isUsable, or its reply never ends the wait.
const std::vector<KeyboardModel> gKeyboardModelTable = {
    {{0x00, 0x44, 0x36, 0x1F}, kSmallerLine, "KV-110"},
    {{0x00, 0x44, 0x37, 0x1F}, kSmallerLine, "KV-120W"},
    {{0x00, 0x44, 0x3A, 0x1F}, kSmallerLine, "KV-130"},
    {{0x00, 0x44, 0x3E, 0x1F}, kSmallerLine, "KV-140/KX-140"},
    {{0x00, 0x44, 0x3F, 0x1F}, kSmallerLine, "KV-150W/KX-150W"},
    {{0x00, 0x44, 0x40, 0x1F}, kSmallerLine, "KL-160"},
    {{0x00, 0x44, 0x43, 0x1F}, kSmallerLine, "KV-170"},
    {{0x00, 0x44, 0x44, 0x1F}, kSmallerLine, "KV-180"},
    {{0x00, 0x44, 0x45, 0x1F}, kSmallerLine, "KV-190"},
    {{0x00, 0x44, 0x46, 0x1F}, kSmallerLine, "KV-200"},
    {{0x00, 0x44, 0x47, 0x1F}, kSmallerLine, "LT-210/LT-211"},
    {{0x00, 0x44, 0x4A, 0x1F}, kSmallerLine, "KP-220"},
    {{0x00, 0x44, 0x42, 0x1C}, kLargerLine, "Aurelia"},
    {{0x00, 0x44, 0x2C, 0x1F}, kLargerLine, "KS-300"},
    {{0x00, 0x44, 0x2D, 0x1F}, kLargerLine, "KS-310"},
    {{0x00, 0x44, 0x31, 0x1F}, kLargerLine, "KS-320"},
    {{0x00, 0x44, 0x35, 0x1F}, kLargerLine, "KS-330"},
    {{0x00, 0x44, 0x39, 0x1F}, kLargerLine, "Aurelia2"},
    {{0x00, 0x44, 0x41, 0x1F}, kLargerLine, "KS-340"},
    {{0x00, 0x44, 0x42, 0x1F}, kLargerLine, "KS-350"},
};

void IdentityReplyWaiter::storeReply(const uint8_t* bytes, unsigned length) {
  std::array<uint8_t, 4> stored;
  {
    std::lock_guard lock(lock_);
    // Bytes 6 to 9 exist only from a length of 10 up; a shorter message leaves the stored bytes
    // unchanged.
    if (length > 9) std::copy_n(bytes + 6, 4, bytes_.begin());
    stored = bytes_;
  }
  // Posted after the lock is released. A quit before exec() would have no effect, but a queued one
  // runs once the loop handles events.
  if (isUsable(stored)) uiCalls_.post([this] { loop_.quit(); });
}

IdentityResult IdentityReplyWaiter::wait(int timeoutMs) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  connect(&timer, &QTimer::timeout, &loop_, &QEventLoop::quit);
  timer.start(timeoutMs);
  loop_.exec();
  // The input thread may still be storing here. The bytes decide the result, not what ended the
  // loop, so a reply landing just as the timer fires still counts.
  std::lock_guard lock(lock_);
  return {isUsable(bytes_), bytes_};
}

void identityReplyCallback(const unsigned char* bytes, unsigned length) {
  if (gIdentityReplyWaiter != nullptr) gIdentityReplyWaiter->storeReply(bytes, length);
}

MidiDeviceConnectionDialog::MidiDeviceConnectionDialog(modelModeEditor* modelModeEditor,
                                                       ScreenArrangement* screenArrangement)
    : modelModeEditor_(modelModeEditor), screenArrangement_(screenArrangement) {}

IdentityResult MidiDeviceConnectionDialog::requestIdentityReply() {
  IdentityReplyWaiter waiter;
  // The waiter is published before the callback can use it, and the callback is registered before
  // the request goes out, so a fast reply is not missed.
  gIdentityReplyWaiter = &waiter;
  LF_Midi_SetIdentityReplyCallback(identityReplyCallback);
  LF_Midi_SendIdentityRequest();
  const IdentityResult result = waiter.wait(kReplyTimeoutMs);
  // Replacing the callback waits for a delivery in progress, so the waiter is unreachable
  // from the input thread before it goes.
  LF_Midi_SetIdentityReplyCallback(nullptr);
  gIdentityReplyWaiter = nullptr;
  return result;
}

void MidiDeviceConnectionDialog::onStartMIDIConnection() {
  emit finishMIDIConnection();
  screenArrangement_->setModelName(QString());
  // The exchange needs an input to hear the reply and a real output to carry the request; without
  // them no dialog appears.
  if (LF_Midi_IsFileTransferInDeviceUnset() || LF_Midi_IsOutDeviceClosed() ||
      LF_Midi_IsOutDeviceSoftSynth()) {
    return;
  }
  show(QByteArray(), kConnecting);
  const IdentityResult reply = requestIdentityReply();
  if (!reply.received) {
    show(QByteArray(), kFailed);
    return;
  }
  QByteArray name;
  // A keyboard that answers but is not in the table keeps this default: it is shown as connected
  // with an empty name and is not offered the switch.
  int kind = kLargerLine;
  for (const KeyboardModel& model : gKeyboardModelTable) {
    if (model.identity != reply.bytes) continue;
    name = model.name;
    kind = model.kind;
    logUsageEvent("model_name", {"Method", "ModelName"}, {"openMidiConnectDialog", model.name});
    break;
  }
  if (kind == kLargerLine || gModelModeMngr.isTra()) {
    show(name, kConnected);
    return;
  }
  const int stage = gTavirelCore.hasBufferForSaveProjectFile() ? kAskWithWarning : kAsk;
  // Only the answer 0 changes the mode; any other leaves it alone.
  if (show(name, stage) != kChangeToTwoMains) return;
  modelModeEditor_->changeModelMode(kModelModeTra);
  logUsageEvent("model_mode_change", {"Method", "Mode"}, {"ChangeByMIDISetting", "TRA"});
}
