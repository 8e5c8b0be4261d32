#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Store of transfer replies between the MIDI input thread, which adds whole SysEx blocks,
// and the transfer thread, which takes them out in order or waits for the next one.
// The ring, message table and hand-out buffer are static and shared by every instance;
// only one instance is live at a time. One mutex guards every operation.
class CMidiRcvDtModule {
 public:
  static constexpr uint32_t kTableSize = 4096;
  static constexpr uint32_t kRingSize = 65536;
  static constexpr uint32_t kMaxMessages = kTableSize - 1;
  static constexpr uint32_t kMaxBytes = kRingSize - 1;

  // Kinds of a received block; only kStore is kept and kCancel raises the cancel flag.
  enum MsgKind : int {
    kStatusNotice = 0,
    kAnswerNotice = 1,
    kEndNotice = 2,
    kCancel = 3,
    kStore = 4,
    kIgnore = 5,
  };
  static int GetMsgKind(const uint8_t* bytes, uint16_t length);

  CMidiRcvDtModule();
  ~CMidiRcvDtModule() = default;
  CMidiRcvDtModule(const CMidiRcvDtModule&) = delete;
  CMidiRcvDtModule& operator=(const CMidiRcvDtModule&) = delete;

  // MIDI input thread.
  void SetRcvData(const uint8_t* bytes, uint32_t length);
  void SetRcvDataBuf(const uint8_t* bytes, uint32_t length);
  void AddRcvData(const uint8_t* bytes, uint32_t length);
  bool ChkCanAddRcvData(uint32_t length);

  // Transfer thread. The returned block stays valid until the next take.
  bool IsRecv();
  const uint8_t* GetRcvData(uint32_t* length);
  const uint8_t* GetRcvDataPtr(uint32_t* length) { return GetRcvData(length); }
  void ClearRecvData();
  void iniRcvDtArea() { ClearRecvData(); }
  bool IsCancel();
  void ClearCancel();

  // Blocks until a message is stored, the cancel flag rises or the time-out passes;
  // result is 1, 10001 or 10002 and only 1 takes a message out.
  const uint8_t* WaitRcvData(uint32_t timeOutMs, uint32_t* result, uint32_t* length);

  uint32_t GetWritePos();

 private:
  bool fitsLocked(uint32_t length) const;
  void addLocked(const uint8_t* bytes, uint32_t length);
  const uint8_t* takeLocked(uint32_t* length);
  void clearLocked();

  bool m_cancel = false;
  uint32_t m_wrIdx = 0;
  uint32_t m_rdIdx = 0;
  uint32_t m_count = 0;
  uint32_t m_wrPos = 0;
  uint32_t m_total = 0;

  struct Entry {
    uint32_t offset;
    uint32_t length;
  };
  static Entry m_rcvDtInfo[kTableSize];
  static uint8_t m_rcvDtBuf[kRingSize];
  static uint8_t m_getDtBuf[kRingSize];
  static std::mutex s_lock;
  static std::condition_variable s_arrived;
};
