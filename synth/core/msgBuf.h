#pragma once

#include <array>
#include <cstdint>

#include "synth/core/internal/editorExcData.h"
#include "synth/core/internal/gmExcData.h"
#include "synth/core/internal/gsc.h"
#include "synth/core/internal/midiChMsg.h"
#include "synth/core/internal/modelExcData.h"
#include "synth/core/internal/tqExcData.h"

class UTG_C;
struct Umd;

// The MIDI intake: takes one whole message (or one byte at a time with running
// status), classifies it, follows the receive mode and hands it to a command object.
// The bridge between the MIDI thread and the render thread: bytes from the MIDI thread
// change the tone generator the render thread plays from. Both come in under the
// synthesizer's one lock, so whatever a message does here delays the next page.
class MsgBuf {
 public:
  static constexpr unsigned int kCapacity = 4096;

  MsgBuf();

  void MbufInit(Umd* owner);
  void InitMsgBuf();
  void RcvMsgWhole(const unsigned char* bytes, unsigned int length);
  void RcvGsMsgWhole(const unsigned char* bytes, unsigned int length);
  static void _CallBackGsc(int kind, const unsigned char* bytes, unsigned int length, void* intake);
  // One byte that the caller has already appended to `buffer` and counted.
  void ChkMsg(unsigned char byte);
  unsigned char CopyMsg(const unsigned char* bytes, unsigned int length);
  void ExecuteMidi();
  void ExecuteMidiMsg();
  // Walks the exclusive header; sets excKind and answers the position after it.
  unsigned int AnalizeExcHeader();
  void AnalizeExc();
  bool ChkGsOn() const;
  bool ChkGmOn() const;
  bool ChkGmOff() const;
  bool ChkTqOn() const;
  unsigned char GetMsg(unsigned int position) const {
    return position < size ? buffer[position] : 0xFF;
  }
  unsigned int GetSize() const { return size; }
  void ChgDevNo();

  // Exclusive-header walk: rows for states 7..11, next state by byte.
  static const std::array<std::array<int32_t, 128>, 5> tExcHeaderJmpTbl;

  Umd* owner = nullptr;
  uint32_t size = 0;
  uint32_t received = 0;
  unsigned char buffer[kCapacity] = {};
  int32_t state = 0;
  int32_t kind = 2;  // 0 channel or other status, 1 exclusive, 2 none
  unsigned char runningStatus = 0xFF;
  int32_t excKind = 0;
  GSC_STATE gscState = {};
  MidiChMsg midiChMsg;
  TqExcData tqExcData;
  GmExcData gmExcData;
  ModelExcData modelExcData;
  EditorExcData editorExcData;

 private:
  bool gsMode() const;
  // A complete channel message: to the converter in GS mode, else to MidiChMsg.
  void dispatchChannel();
  void dispatchCurrent();
};

// The intake's owner record, one allocation: the intake and the receive state.
struct Umd : MsgBuf {
  int32_t rcvMode = 0;  // 0 normal, 1 General MIDI, 2 GS conversion
  unsigned char deviceNumber = 127;
  UTG_C* toneGenerator = nullptr;
};

inline constexpr int32_t kRcvModeNormal = 0;
inline constexpr int32_t kRcvModeGm = 1;
inline constexpr int32_t kRcvModeGs = 2;
