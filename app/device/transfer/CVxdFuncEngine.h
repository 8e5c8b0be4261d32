/*
 * Declares the single requests that the transfer manager strings together into whole exchanges.
 * The class has no data members, so it cannot tell whether calls come in a sensible order; that
 * rests with the caller. A send runs from the dump header through numbered packets to end-of-file,
 * and a listing from find-first through repeated find-next.
 */
#pragma once

#include <cstdint>

// One call per request of the transfer dialogue: optionally drop stale replies, send the
// request, wait for its kind of reply. The reply stays in G_vxdIoCtrl for the caller.
// A request whose names are too long to frame is not sent and answers 10003.
class CVxdFuncEngine {
 public:
  uint32_t sendRcvSupportMsg();
  uint32_t sendRcvModeRequest();
  uint32_t sendRcvModeOnMsgRequest();
  uint32_t sendRcvModeOffMsgRequest();
  uint32_t sendRcvModeOnOffMsgRequest(uint8_t on);
  // The void calls wait for nothing, so they report neither success nor failure.
  void sendModeOffMsgRequest();
  uint32_t sendRcvSupportInfo();
  uint32_t sendRcvSupportExInfo();
  uint32_t sendRcvModelNameRequest();
  uint32_t sendRcvModelVerRequest();
  // packed already holds the encoded data and count is its encoded length; CVxdFuncMng numbers the
  // packets of a file from 0.
  uint32_t sendRcvFileDumpDtPacket(const uint8_t* packed, uint32_t count, uint32_t number);
  uint32_t sendRcvPacketReq();
  uint32_t sendRcvEndOfFile();
  uint32_t sendRcvFlowConfirm();
  void sendFlowCancel();
  void sendFlowError();
  uint32_t sendRcvMakeDirectoryEx(const char* path, uint32_t length, uint8_t attribute);
  // length is the number of path bytes to send; CVxdFuncMng takes it from vxd::withNul() and not
  // from strlen().
  uint32_t sendRcvDelFileEx(const char* path, uint32_t length, uint8_t attribute);
  uint32_t sendRcvRenameEx(const char* oldName, uint32_t length1, const char* newName,
                           uint32_t length2, uint8_t attribute);
  uint32_t sendRcvDelDirEx(const char* path, uint32_t length, uint8_t attribute);
  uint32_t sendRcvFindFirstEx(const char* pattern, uint32_t length, uint8_t attribute);
  uint32_t sendRcvFindNextEx();
  uint32_t sendRcvMemInfEx(uint8_t drive);
  uint32_t sendRcvMoveEx(const char* from, uint32_t length1, const char* to, uint32_t length2,
                         uint8_t attribute);
  uint32_t sendRcvMediaTypeRequest(uint8_t index);
  uint32_t sendRcvCopyEx(const char* from, uint32_t length1, const char* to, uint32_t length2,
                         uint8_t attribute);
  uint32_t sendRcvGetDriveCapacityRequest(uint8_t drive);
  uint32_t sendRcvGetDriveLetterRequest(uint8_t drive);
  uint32_t sendRcvFileExCmdAnswer(uint8_t answer);
  uint32_t sendRcvFileDumpReqEx(const char* path, uint32_t length);
  uint32_t sendRcvFileDumpHeaderEx(const char* path, uint32_t length, uint32_t size,
                                   uint32_t value);
  uint32_t sendRcvPlayFile(const char* path, uint32_t length);
  uint32_t sendRcvLoadFileRequest(const char* path, uint32_t length);
  uint32_t sendRcvPlayFileNormalRequest(const char* path, uint32_t length);
  uint32_t sendRcvPlayStopNormalRequest();
  uint32_t sendRcvGetPlayStatusRequest();
};

extern CVxdFuncEngine G_vxdFuncEngine;
