/*
 * Gathers incoming MIDI bytes into one message, classifies it and passes it on. The entry points
 * share buffer, size, kind and excKind, so a new message overwrites the last. Exclusives are
 * analysed before dispatch, which may change owner->rcvMode. In GS mode the message goes to the
 * converter, whose callback brings its output back into this object for execution; otherwise it is
 * executed directly. MbufInit must run first to set up the converter.
 */
#include "synth/core/msgBuf.h"

#include <array>
#include <cstring>

namespace {

constexpr int kFirstWalkState = 7;

// The row is the state minus 7. An entry from 6 to 10 is the next state, 1 to 5 is the final
// excKind, and the zeros left by initialisation end the walk as unknown. F0 43 10 4C goes 7, 8, 9
// and ends at 1; F0 43 00 4C goes 7, 8, 10 and ends at 2.
constexpr std::array<std::array<int32_t, 128>, 5> buildHeaderTable() {
  std::array<std::array<int32_t, 128>, 5> t{};
  t[0][0x43] = 8;
  t[0][0x7E] = t[0][0x7F] = 3;
  for (int b = 0x00; b <= 0x0F; ++b) t[1][b] = 10;
  for (int b = 0x10; b <= 0x1F; ++b) t[1][b] = 9;
  t[1][0x73] = 4;
  t[2][0x4C] = 1;
  t[2][0x27] = 3;
  t[2][0x47] = 5;
  t[3][0x4C] = 2;
  return t;
}
}  // namespace

const std::array<std::array<int32_t, 128>, 5> MsgBuf::tExcHeaderJmpTbl = buildHeaderTable();

MsgBuf::MsgBuf() = default;

void MsgBuf::MbufInit(Umd* umd) {
  runningStatus = 0xFF;
  state = 0;
  kind = 2;
  owner = umd;
  gsc_ConvGsToTqConstruct(&gscState, &MsgBuf::_CallBackGsc, this);
  ChgDevNo();
  size = received = 0;
  excKind = 0;
}

void MsgBuf::ChgDevNo() {
  if (owner) gsc_ConvGsToTqSetDevNo(&gscState, owner->deviceNumber);
}

// Leaves state and runningStatus alone, so a running status outlives the message that set it.
void MsgBuf::InitMsgBuf() {
  size = received = 0;
  excKind = 0;
  kind = 2;
}

bool MsgBuf::gsMode() const {
  return owner && owner->rcvMode == kRcvModeGs;
}

void MsgBuf::RcvMsgWhole(const unsigned char* bytes, unsigned int length) {
  if (!bytes || length == 0 || length > kCapacity) return;
  if (bytes[0] >= 0xC0 && bytes[0] <= 0xDF) {
    // Program change and channel pressure are two bytes; a lone status byte is
    // dropped rather than read past its end.
    if (length < 2) return;
    length = 2;
  }
  std::memcpy(buffer, bytes, length);
  received = length;
  if (bytes[0] == 0xF0) {
    kind = 1;
    size = length;
    AnalizeExc();
  } else if (bytes[0] >= 0x80) {
    kind = 0;
    size = length;
  } else {
    kind = 2;
  }
  // AnalizeExc has already run, so the exclusive that turns GS mode on reaches the converter and
  // the one that turns it off is executed directly.
  if (gsMode())
    gsc_ConvGsToTqSetInputData(&gscState, buffer, size);
  else
    ExecuteMidiMsg();
  InitMsgBuf();
}

// Skips the gsMode test, which would send converted messages back to the converter, and
// AnalizeExc, so its mode switches do not apply to them.
void MsgBuf::RcvGsMsgWhole(const unsigned char* bytes, unsigned int length) {
  if (!bytes || length == 0 || length > kCapacity) return;
  std::memcpy(buffer, bytes, length);
  received = size = length;
  if (bytes[0] == 0xF0) {
    kind = 1;
    AnalizeExcHeader();
  } else {
    kind = bytes[0] >= 0x80 ? 0 : 2;
  }
  ExecuteMidiMsg();
  InitMsgBuf();
}

void MsgBuf::_CallBackGsc(int, const unsigned char* bytes, unsigned int length, void* intake) {
  static_cast<MsgBuf*>(intake)->RcvGsMsgWhole(bytes, length);
}

unsigned char MsgBuf::CopyMsg(const unsigned char* bytes, unsigned int length) {
  if (!bytes || length == 0 || length > kCapacity) return 0;
  std::memcpy(buffer, bytes, length);
  received = size = length;
  kind = bytes[0] == 0xF0 ? 1 : (bytes[0] >= 0x80 ? 0 : 2);
  return bytes[0];
}

void MsgBuf::ExecuteMidi() {
  size = received;
  if (kind == 1) AnalizeExc();
  dispatchCurrent();
}

void MsgBuf::dispatchCurrent() {
  if (gsMode())
    gsc_ConvGsToTqSetInputData(&gscState, buffer, size);
  else
    ExecuteMidiMsg();
}

void MsgBuf::ExecuteMidiMsg() {
  if (kind == 0) {
    midiChMsg.execute(this);
  } else if (kind == 1) {
    switch (excKind) {
      case 1:
      case 2:
        tqExcData.execute(this);
        break;
      case 3:
        gmExcData.execute(this);
        break;
      case 4:
        modelExcData.execute(this);
        break;
      case 5:
        editorExcData.execute(this);
        break;
      default:
        break;
    }
  }
}

unsigned int MsgBuf::AnalizeExcHeader() {
  int walk = kFirstWalkState;
  unsigned int pos = 1;
  excKind = 0;
  // The bound on walk keeps the row index within the table; a status byte or the end of the
  // message leaves excKind 0.
  while (pos < size && buffer[pos] < 0x80 && walk >= 7 && walk <= 11) {
    const int32_t next = tExcHeaderJmpTbl[walk - kFirstWalkState][buffer[pos]];
    ++pos;
    if (next >= 6 && next <= 10) {
      walk = next;
      continue;
    }
    excKind = next <= 5 ? next : 0;
    return pos;
  }
  return pos;
}

bool MsgBuf::ChkGsOn() const {
  static const unsigned char kTail[5] = {0x12, 0x40, 0x00, 0x7F, 0x00};
  if (size != 11 || buffer[1] != 0x41 || buffer[2] > 0x1F) return false;
  if (buffer[3] != 0x42 && buffer[3] != 0x45) return false;
  return std::memcmp(buffer + 4, kTail, 5) == 0;
}

bool MsgBuf::ChkGmOn() const {
  // excKind 3 is also reached by F0 43 1n 27, which the test of byte 3 for 0x09 keeps out.
  return excKind == 3 && size == 6 && buffer[3] == 0x09 && (buffer[4] == 0x01 || buffer[4] == 0x03);
}

bool MsgBuf::ChkGmOff() const {
  return excKind == 3 && size == 6 && buffer[3] == 0x09 && buffer[4] == 0x02;
}

bool MsgBuf::ChkTqOn() const {
  return excKind == 1 && size == 9 && buffer[4] == 0x00 && buffer[5] == 0x00 &&
         (buffer[6] == 0x7E || buffer[6] == 0x7F);
}

// Which switches count depends on the current mode: GM off has effect only in GM mode, and GS mode
// is left by ChkTqOn or ChkGmOn.
void MsgBuf::AnalizeExc() {
  AnalizeExcHeader();
  if (!owner) return;
  int32_t& mode = owner->rcvMode;
  switch (mode) {
    case kRcvModeNormal:
      if (ChkGsOn())
        mode = kRcvModeGs;
      else if (ChkGmOn())
        mode = kRcvModeGm;
      break;
    case kRcvModeGm:
      if (ChkTqOn() || ChkGmOff())
        mode = kRcvModeNormal;
      else if (ChkGsOn())
        mode = kRcvModeGs;
      break;
    case kRcvModeGs:
      if (excKind == 1 ? ChkTqOn() : ChkGmOn()) mode = excKind == 1 ? kRcvModeNormal : kRcvModeGm;
      break;
    default:
      break;
  }
}

void MsgBuf::dispatchChannel() {
  if (gsMode())
    gsc_ConvGsToTqSetInputData(&gscState, buffer, size);
  else
    midiChMsg.execute(this);
}

// state tells what the next data byte is: 1 the only one, 2 the first of two, 4 the second of two,
// 5 the first of an exclusive, 6 a later one; 0 expects none.
void MsgBuf::ChkMsg(unsigned char byte) {
  if (byte >= 0xF8) {
    if (received > 0) --received;  // real time: taken out again
    return;
  }
  if (byte >= 0x80) {
    // A status byte restarts the message at buffer[0] and cuts off an unfinished one; F7 stays
    // where it is because it closes an exclusive.
    if (received != 1 && byte != 0xF7) {
      buffer[0] = byte;
      received = 1;
    }
    const unsigned char high = byte & 0xF0;
    if (high == 0x80 || high == 0x90 || high == 0xA0 || high == 0xB0 || high == 0xE0) {
      state = 2;
      runningStatus = byte;
    } else if (high == 0xC0 || high == 0xD0) {
      state = 1;
      runningStatus = byte;
    } else if (byte == 0xF0) {
      state = 5;
      runningStatus = 0xFF;
    } else if (byte == 0xF7 && state == 6) {
      kind = 1;
      size = received;
      AnalizeExc();
      dispatchCurrent();
      state = 0;
      runningStatus = 0xFF;
    } else {
      state = 0;
      runningStatus = 0xFF;
    }
    return;
  }
  if (received == 0) return;
  if (received == 1) {
    if (runningStatus == 0xFF) return;
    // The lone data byte sits in buffer[0] and moves up to make room for the status: with
    // runningStatus 0x90, byte 0x3C gives 90 3C, and the next data byte completes the message.
    buffer[0] = runningStatus;
    buffer[1] = byte;
    received = 2;
    const unsigned char high = runningStatus & 0xF0;
    if (high == 0xC0 || high == 0xD0) {
      kind = 0;
      size = 2;
      dispatchChannel();
      state = 0;
    } else {
      state = 4;
    }
    return;
  }
  switch (state) {
    case 1:
    case 4:
      kind = 0;
      size = received;
      dispatchChannel();
      state = 0;
      break;
    case 2:
      state = 4;
      break;
    case 5:
      state = 6;
      break;
    default:
      break;
  }
}
