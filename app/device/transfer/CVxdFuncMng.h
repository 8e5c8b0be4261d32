#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/device/transfer/MediaTypeInfo.h"

class CPathInfoDt;

// Transactions of the transfer dialogue: each runs one or more requests, parses the replies
// left in G_vxdIoCtrl and keeps what the instrument reported about itself. Results are the
// protocol codes (1 success, 12 stopped, 10001 cancelled, 10003 bad reply, ...).
class CVxdFuncMng {
 public:
  static constexpr uint32_t kMinPacketSize = 24;  // smaller leaves no packet data

  // Transactions of a style transfer.
  uint32_t exeStartVxdMode();
  uint32_t exeModeOff(bool noWait);
  uint32_t exeModelNameRequest(char* buffer, uint32_t* length);
  uint32_t exeMakeFileList(const char* folder);
  uint32_t exeMemInfEx(uint8_t drive, uint64_t* freeBytes);
  uint32_t exeDelFileEx(const char* path, uint8_t attribute);
  uint32_t chkSendFileConditions(const char* path, uint32_t size) const;
  uint32_t exeSendFile(const char* path, uint32_t size, uint32_t value, const uint8_t* data);
  uint32_t exeFileDumpDtPacket(const uint8_t* data, uint32_t size);
  uint32_t exeGetMediaType();
  std::vector<const MediaTypeInfo*> getMediaTypeArr() const;

  // The rest of the dialogue.
  uint32_t exeSupportMsg();
  uint32_t exeModeRequest(bool* on);
  uint32_t exeModeOn();
  uint32_t exeSupportInfo();
  uint32_t exeSupportExInfo();
  uint32_t exeModelVerRequest(char* buffer, uint32_t* length);
  uint32_t exeFlowCancel();
  uint32_t exeFlowError();
  uint32_t exeFlowConfirm();
  uint32_t exeEndOfFile();
  uint32_t exePacketReq(uint8_t* data, uint32_t* length, uint32_t number);
  uint32_t exeMakeDirectoryEx(const char* path, uint8_t attribute);
  uint32_t exeDelDirEx(const char* path, uint8_t attribute);
  uint32_t exeRenameEx(const char* from, const char* to, uint8_t attribute);
  uint32_t exeMoveEx(const char* from, const char* to, uint8_t attribute);
  uint32_t exeCopyEx(const char* from, const char* to, uint8_t attribute);
  uint32_t exeFindFirstEx(const char* folder, CPathInfoDt* record);
  uint32_t exeFindNextEx(CPathInfoDt* record);
  uint32_t exeGetDriveCapacity(uint8_t drive, uint64_t* bytes);
  uint32_t exeGetDriveLetter(uint8_t drive, char* buffer);
  uint32_t exeFileDumpReqEx(const char* path, uint32_t* size, uint32_t* value, char* name,
                            uint32_t* nameLength);
  uint32_t exeFileDumpHeaderEx(const char* path, uint32_t size, uint32_t value);
  uint32_t exePlayFile(const char* path);
  uint32_t exeLoadFileRequest(const char* path);
  uint32_t exePlayFileNormalRequest(const char* path);
  uint32_t exePlayStopNormalRequest();
  uint32_t exeGetPlayStatusRequest(uint8_t* status);
  // Receives a whole file; *buffer is the caller's to free with delete[] (null on failure).
  uint32_t exeReceiveFile(const char* path, char* name, uint32_t* size, uint8_t** buffer,
                          uint32_t* value);

  // Reply parsers over the current reply; false or 10003 when it is short or malformed.
  bool anaSupportMsg();
  bool isModeOn() const;
  bool anaSupportInfo();
  bool anaSupportExInfo();
  uint32_t anaModelNameRequest(char* buffer, uint32_t* length);
  uint32_t anaModelVerRequest(char* buffer, uint32_t* length);
  bool anaMediaTypeRequest(uint32_t index);
  bool anaFindFirstNextEx(uint8_t* attribute, std::string* name, uint32_t* size,
                          std::string* timeText) const;
  bool setFindFirstNextExResult(CPathInfoDt* record) const;
  bool anaMemInfEx(uint64_t* freeBytes) const;
  bool anaGetDriveCapacity(uint64_t* bytes) const;
  bool anaGetDriveLetter(char* buffer) const;
  bool anaGetPlayStatus(uint8_t* status) const;
  bool anaFileDumpReqEx(uint32_t* size, uint32_t* value, char* name, uint32_t* nameLength) const;
  uint32_t anaPacketReq(const uint8_t** data, uint32_t* length, uint32_t number) const;

  // What the instrument reported.
  uint8_t supportState() const { return m_supportState; }
  uint8_t mediaNum() const { return m_mediaNum; }
  uint32_t maxPathLen() const { return m_maxPathLen; }
  uint32_t maxFileNameLen() const { return m_maxFileNameLen; }
  uint32_t maxPacketSize() const { return m_maxPacketSize; }
  uint32_t maxFileSize() const { return m_maxFileSize; }
  uint32_t getPctMax() const { return (m_maxPacketSize - 16) & ~7u; }
  size_t getMediaTypeNum() const { return m_mediaType.size(); }
  const MediaTypeInfo* getMediaTypeInfo(size_t index) const;
  uint64_t getCmdErrCode() const;

  bool isLongFileNameSupport() const { return bit(0, 0); }
  bool isSupInfoValid() const { return !bit(0, 3); }
  bool isExtLimit() const { return bit(0, 5); }
  bool isCanUploadNonSec() const { return bit(1, 3); }
  bool isCanDownloadNonSec() const { return bit(1, 4); }
  bool isCanUploadSec() const { return bit(1, 5); }
  bool isCanDownloadSec() const { return bit(1, 6); }
  bool isCanFileDelete() const { return bit(2, 0); }
  bool isCanFolderDelete() const { return bit(2, 1); }
  bool isCanFileMove() const { return bit(2, 2); }
  bool isCanFolderMove() const { return bit(2, 3); }
  bool isCanFolderMake() const { return bit(2, 4); }
  bool isCanUploadMid() const { return bit(3, 0); }
  bool isCanDownloadMid() const { return bit(3, 1); }
  bool isCanFileCopy() const { return bit(3, 2); }
  bool isCanFolderCopy() const { return bit(3, 3); }
  bool isCanFileRename() const { return bit(3, 4); }
  bool isCanFolderRename() const { return bit(3, 5); }

  bool isValidExt(const char* extension) const;
  bool chkFileNameLen(const char* name) const;
  void addLimitExtension(const char* text, uint32_t length);
  void clearLimitExtension() { m_limitExt.clear(); }
  void clearMediaType() { m_mediaType.clear(); }
  size_t dispLimitExtension() const { return m_limitExt.size(); }
  size_t dispMediaType() const { return m_mediaType.size(); }
  void outputBinDat(const uint8_t* begin, const uint8_t* end) const;

  // The manager's own stop request: the next transaction that checks it clears it and ends
  // with 12.
  void setCancelFlg() { m_cancelFlg = true; }
  void setSpCaseCtrFlg(uint32_t bits) { m_spCaseCtrFlg = bits; }
  uint32_t getSpCaseCtrFlg() const { return m_spCaseCtrFlg; }
  bool isTgSpCase(uint32_t mask) const { return (mask & m_spCaseCtrFlg) != 0; }

  // Room for a received file of `size` bytes decoded packet by packet; in 64
  // bits, since sizes near 4 GiB would wrap to a tiny room.
  static uint64_t get7bitEncDataBuf(uint32_t size);
  // Announced sizes past a style file's limit are refused before any room is
  // taken: the keyboard's word alone would otherwise allocate a gigabyte.
  // The conversion engine's style size limit; its test keeps the two equal.
  static constexpr uint32_t kMaxReceiveSize = 3840000;

 private:
  bool bit(int byte, int n) const { return (m_supInfo[byte] >> n) & 1; }
  bool takeStop();
  uint32_t listFolder(const std::string& folder, CPathInfoDt* record);
  uint32_t anaNameReply(char* buffer, uint32_t* length) const;
  // Answers an aborted reception the way the special-case bit asks.
  void abortReception(bool cancelled);

  uint8_t m_supportState = 0xFF;
  uint8_t m_mediaNum = 0xFF;
  uint8_t m_supInfo[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint32_t m_maxPathLen = 0;
  uint32_t m_maxFileNameLen = 0;
  uint32_t m_maxPacketSize = 0;
  uint32_t m_maxFileSize = 0;
  std::vector<std::string> m_limitExt;
  std::vector<std::unique_ptr<MediaTypeInfo>> m_mediaType;
  bool m_cancelFlg = false;
  uint32_t m_spCaseCtrFlg = 0;
};

extern CVxdFuncMng G_vxdFuncMng;
