// Feeds bytes from a keyboard to the transfer reply store, every wait of the framing layer
// and every reply parser of the transactions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/device/transfer/CMidiRcvDtModule.h"
#include "app/device/transfer/CPathInfoDt.h"
#include "app/device/transfer/CVxdFuncMng.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/FileTransferReceive.h"

namespace {

// The block the next wait will get; parseAll sets it before each wait, and null means it was
// already handed out.
const uint8_t* gReply = nullptr;
uint32_t gReplySize = 0;

// Hands the fuzz input to a wait once, then reports silence.
const uint8_t* replyOnce(uint32_t, uint32_t* result, uint32_t* length) {
  if (gReply == nullptr) {
    *result = 10002;
    return nullptr;
  }
  const uint8_t* reply = gReply;
  *length = gReplySize;
  *result = 1;
  // Clearing it here gives a wait that asks a second time the 10002 result and no data, so one
  // block cannot be read twice in the same wait.
  gReply = nullptr;
  return reply;
}

void parseAll(const uint8_t* data, uint32_t size) {
  using Wait = uint32_t (*)();
  static const Wait waits[] = {
      [] { return G_vxdIoCtrl.rcvMidiMsgFlow(); },
      [] { return G_vxdIoCtrl.rcvMidiMsgCommandRep(); },
      [] { return G_vxdIoCtrl.rcvMidiMsgCommandRep(6, 0x01); },
      [] { return G_vxdIoCtrl.rcvMIdiMsgDumpDataPaket(); },
      [] { return G_vxdIoCtrl.rcvMidiMsgChkErr(6, 0x02); },
      [] { return G_vxdIoCtrl.rcvMidiMsg(6, 0x02); },
  };
  for (Wait wait : waits) {
    // Set again for every wait, because replyOnce uses the block up. An empty block may have a
    // null pointer, which replyOnce reports as silence from the start.
    gReply = data;
    gReplySize = size;
    wait();
  }
  // The parsers are not passed the reply, so the block is placed in the shared object directly,
  // whatever the waits above left there.
  G_vxdIoCtrl.m_rcvData = data;
  G_vxdIoCtrl.m_rcvSize = size;
  CVxdFuncMng& mng = G_vxdFuncMng;
  mng.anaSupportMsg();
  mng.isModeOn();
  mng.anaSupportInfo();
  mng.anaSupportExInfo();
  char text[256];
  uint32_t length = 0;
  mng.anaModelNameRequest(text, &length);
  mng.anaGetDriveLetter(text);
  mng.anaMediaTypeRequest(0);
  mng.clearMediaType();
  CPathInfoDt record;
  mng.setFindFirstNextExResult(&record);
  uint64_t bytes = 0;
  mng.anaMemInfEx(&bytes);
  mng.anaGetDriveCapacity(&bytes);
  uint8_t status = 0;
  mng.anaGetPlayStatus(&status);
  uint32_t fileSize = 0;
  uint32_t value = 0;
  char name[260];
  mng.anaFileDumpReqEx(&fileSize, &value, name, &length);
  const uint8_t* packet = nullptr;
  mng.anaPacketReq(&packet, &length, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto store = std::make_shared<CMidiRcvDtModule>();
  // The store is static and serves every input, so it and the receive hook are put in place before
  // the first byte is delivered.
  Tavirel::FileTransfer::setReceiveModule(store);
  G_vxdModuleIf.receive = &replyOnce;
  G_vxdIoCtrl.m_timeOut = 0;

  // The whole input as one block, then cut at each F7 as the MIDI input would deliver it.
  Tavirel::FileTransfer::receiveLongMessage(data, static_cast<uint32_t>(size));
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    // Each piece ends with its F7: for 01 F7 02 03 F7 04 the pieces are bytes 0 to 1 and 2 to 4,
    // and the last 04 is delivered only as part of the whole block above.
    if (data[i] == 0xF7) {
      Tavirel::FileTransfer::receiveLongMessage(data + start, static_cast<uint32_t>(i + 1 - start));
      start = i + 1;
    }
  }
  uint32_t length = 0;
  // Runs until the store has no block left. The copy has exactly the block's length, so a
  // sanitizer can catch a parser that reads past the end.
  while (const uint8_t* block = store->GetRcvData(&length)) {
    std::vector<uint8_t> copy(block, block + length);
    parseAll(copy.data(), length);
  }
  store->ClearCancel();
  // The parsers also get the input directly, so they see all of it whatever the store kept.
  const std::vector<uint8_t> whole(data, data + size);
  parseAll(whole.data(), static_cast<uint32_t>(whole.size()));
  return 0;
}
