/*
 * Runs the real transfer module against a simulated instrument by joining the two in both
 * directions. Sent bytes go through a static function to the current simulator, and its answers
 * come back through FileTransfer_receiveLongMessage. SetUp saves the global interface and time-out
 * before FileTransfer_init, and TearDown puts them back once the simulator is gone.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/device/deviceReset.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/FileTransfer.h"
#include "tests/support/InstrumentSimulator.h"

// The transfer module talking to a simulated keyboard that answers on its own thread. The
// simulator reports a 1 s time-out: generous for a loaded machine, short for silent paths.
class TransferFixture : public ::testing::Test {
 protected:
  static constexpr const char* kStyleFolder = "0:\\STYLE\\";

  void SetUp() override {
    saved_ = G_vxdModuleIf;
    savedTimeOut_ = G_vxdIoCtrl.m_timeOut;
    sim_ = std::make_unique<InstrumentSimulator>(
        [](const uint8_t* b, uint32_t n) { FileTransfer_receiveLongMessage(b, n); });
    sim_->setTimeOutMs(1000);
    // Set before FileTransfer_init, since sendToSimulator dereferences this pointer without a
    // check.
    current() = sim_.get();
    FileTransfer_init(&sendToSimulator);
    G_vxdIoCtrl.m_timeOut = 1000;
    FileTransfer_setModelMode(0);
  }
  void TearDown() override {
    sim_.reset();
    current() = nullptr;
    G_vxdModuleIf = saved_;
    G_vxdIoCtrl.m_timeOut = savedTimeOut_;
    device_ResetModules();
  }

  static std::vector<uint8_t> style(size_t size) {
    std::vector<uint8_t> bytes(size);
    // Adding i >> 8 keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte 256
    // is 9472 + 1, cut to 1.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    return bytes;
  }
  int send(const std::vector<uint8_t>& data, const char* name, bool overwrite = false) {
    const auto size = static_cast<unsigned>(data.size());
    return overwrite ? FileTransfer_execWithData_SameFileOK(data.data(), size, name)
                     : FileTransfer_execWithData(data.data(), size, name);
  }

  std::unique_ptr<InstrumentSimulator> sim_;

 private:
  static InstrumentSimulator*& current() {
    static InstrumentSimulator* simulator = nullptr;
    return simulator;
  }
  static void sendToSimulator(const uint8_t* bytes, unsigned length) {
    current()->receive(bytes, length);
  }

  CVxdModuleIf saved_;
  uint32_t savedTimeOut_ = 0;
};
