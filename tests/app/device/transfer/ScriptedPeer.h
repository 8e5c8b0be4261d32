#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/device/deviceReset.h"
#include "app/device/transfer/CMidiRcvDtModule.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/FileTransferReceive.h"

using Bytes = std::vector<uint8_t>;

// A peer that answers each sent message with the next scripted replies, on the sending
// thread, through the same store the MIDI input fills. Waits time out after 30 ms.
class ScriptedPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current() = this;
    store_ = std::make_shared<CMidiRcvDtModule>();
    Tavirel::FileTransfer::setReceiveModule(store_);
    store_->ClearRecvData();
    store_->ClearCancel();
    saved_ = G_vxdModuleIf;
    G_vxdModuleIf = CVxdModuleIf{};
    G_vxdModuleIf.send = [](const uint8_t* b, uint16_t n) { current()->onSend(b, n); };
    G_vxdModuleIf.receive = &Tavirel::FileTransfer::midiReceiveFunc;
    G_vxdModuleIf.clearRecvData = [] { current()->store_->ClearRecvData(); };
    G_vxdModuleIf.isCancel = [] { return current()->store_->IsCancel(); };
    G_vxdModuleIf.clearCancel = [] { current()->store_->ClearCancel(); };
    savedTimeOut_ = G_vxdIoCtrl.m_timeOut;
    G_vxdIoCtrl.m_timeOut = 30;
  }
  void TearDown() override {
    G_vxdModuleIf = saved_;
    G_vxdIoCtrl.m_timeOut = savedTimeOut_;
    store_->ClearRecvData();
    store_->ClearCancel();
    device_ResetModules();
    current() = nullptr;
  }

  // The replies delivered after the next send, in order.
  void answerNext(std::vector<Bytes> replies) { script_.push_back(std::move(replies)); }
  void answerNext(Bytes reply) { script_.push_back({std::move(reply)}); }
  // Answers every unscripted send with what `responder` makes of the sent message.
  void answerWith(std::function<std::vector<Bytes>(const Bytes&)> responder) {
    responder_ = std::move(responder);
  }
  void deliver(const Bytes& reply) {
    Tavirel::FileTransfer::receiveLongMessage(reply.data(), static_cast<uint32_t>(reply.size()));
  }

  std::vector<Bytes> sent_;
  std::shared_ptr<CMidiRcvDtModule> store_;

 private:
  static ScriptedPeerTest*& current() {
    static ScriptedPeerTest* peer = nullptr;
    return peer;
  }
  void onSend(const uint8_t* b, uint16_t n) {
    sent_.emplace_back(b, b + n);
    if (script_.empty()) {
      if (responder_) {
        for (const Bytes& reply : responder_(sent_.back())) deliver(reply);
      }
      return;
    }
    for (const Bytes& reply : script_.front()) deliver(reply);
    script_.pop_front();
  }

  std::deque<std::vector<Bytes>> script_;
  std::function<std::vector<Bytes>(const Bytes&)> responder_;
  CVxdModuleIf saved_;
  uint32_t savedTimeOut_ = 0;
};
