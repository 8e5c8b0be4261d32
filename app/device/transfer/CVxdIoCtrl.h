#pragma once

#include <cstdint>

#include "app/device/transfer/vxdProtocol.h"

// The framing layer of the transfer dialogue: builds every outgoing message in one send
// buffer, waits for the reply through the receive hook and turns it into a result code.
// The reply stays in m_rcvData / m_rcvSize for the transactions to parse. Single global
// state: one transaction at a time.
class CVxdIoCtrl {
 public:
  uint8_t m_sendBuf[vxd::kSendBufSize] = {};
  uint32_t m_timeOut = vxd::kDefaultTimeOutMs;
  const uint8_t* m_rcvData = nullptr;
  uint32_t m_rcvSize = 0;
  uint64_t m_cmdErrCode = 0;
  uint32_t m_cmdErrTextSize = 0;
  char m_cmdErrText[vxd::kErrTextSize] = {};

  // Builders. Each sends one message; false when a field is too long to frame (nothing sent).
  bool sendMidiCtlMsg(uint8_t c1, uint8_t c2);
  bool sendMidiCmdMsg(uint8_t c1, uint8_t c2, uint8_t c3);
  bool sendMidiCmdMsg(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4);
  bool sendMidiPathMsg(uint8_t c1, uint8_t c2, uint8_t c3, const uint8_t* path, uint32_t length);
  bool sendMidiFlagAndPathMsg(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, const uint8_t* path,
                              uint32_t length);
  bool sendMidiFileMsg(uint8_t op, uint8_t attribute, const uint8_t* name, uint32_t length);
  bool sendMidiFileMsg(uint8_t op, uint8_t attribute, const uint8_t* name1, uint32_t length1,
                       const uint8_t* name2, uint32_t length2);
  bool sendMidiDumpMsg(uint8_t c1, uint8_t c2, const uint8_t* path, uint32_t length, uint32_t size,
                       uint32_t value);
  bool sendMidiDumpPacketMsg(const uint8_t* packed, uint32_t count, uint8_t number);

  // Waits. Each stores the reply and answers a result code.
  uint32_t rcvMidiMsg(uint32_t n, uint8_t v);
  uint32_t chkRcvMidiMsg(uint32_t n, uint8_t v);
  uint32_t rcvMidiMsgChkErr(uint32_t n, uint8_t v);
  uint32_t rcvMidiMsgCommandRep();
  uint32_t rcvMidiMsgCommandRep(uint32_t n, uint8_t v);
  uint32_t rcvMidiMsgFlow();
  uint32_t rcvMIdiMsgDumpDataPaket();
  uint32_t rcvMidiMsg();
  uint32_t rcvMidiMsgBase(bool cancelable);

  void clearCmdError();
  // Resets the error code and, when the status byte before `pos` is not 0, parses the error
  // tail from `pos`; false when the tail runs past the reply or the text buffer.
  bool getCmdError(uint32_t pos);

  static uint32_t getCmdReplyStatus(uint8_t st);
  static uint32_t getFlowControlKind(uint8_t k);

  static bool isActiveMessage(const uint8_t* b, uint32_t size);
  static bool isFileExCmdReplyMessage(const uint8_t* b, uint32_t size);
  static bool isFlowControlMessage(const uint8_t* b, uint32_t size);
  static bool isDumpDataPacketMessage(const uint8_t* b, uint32_t size);
  static bool isEndOfFile(const uint8_t* b, uint32_t size);

  // Field builders: a packed field after its 14-bit length (false past the name limit), a
  // 32-bit value packed after its packed length, and a size as five digits after their count.
  static bool setDataEncodeData7(uint8_t* out, const uint8_t* source, uint32_t n,
                                 uint32_t* written);
  static uint32_t setDateEncodeData7(uint8_t* out, uint32_t value);
  static uint32_t setFileSize(uint8_t* out, uint32_t size);

 private:
  uint32_t writeHeader(uint8_t kind);
  void finishAndSend(uint32_t end);
  uint32_t waitReply(bool cancelable);
  bool isModeErrorReply() const;
  uint32_t statusReplyResult();
};

extern CVxdIoCtrl G_vxdIoCtrl;
