#pragma once

#include <cstdint>

// The hooks through which the framing layer reaches the MIDI ports and the reply store.
// All are null until the transfer module installs them; the framing layer tests each.
class CVxdModuleIf {
 public:
  using SendFunc = void (*)(const uint8_t* bytes, uint16_t length);
  using ReceiveFunc = const uint8_t* (*)(uint32_t timeOutMs, uint32_t* result, uint32_t* length);
  using ClearRecvDataFunc = void (*)();
  using LogFunc = void (*)(const char* text);
  using IsCancelFunc = bool (*)();
  using ClearCancelFunc = void (*)();
  using ProgressFunc = void (*)(uint32_t count);

  SendFunc send = nullptr;
  ReceiveFunc receive = nullptr;
  ClearRecvDataFunc clearRecvData = nullptr;
  LogFunc log = nullptr;
  IsCancelFunc isCancel = nullptr;
  ClearCancelFunc clearCancel = nullptr;
  ProgressFunc progress = nullptr;

  // Null-safe calls of the hooks.
  void callSend(const uint8_t* bytes, uint16_t length) const {
    if (send != nullptr) send(bytes, length);
  }
  void callClearRecvData() const {
    if (clearRecvData != nullptr) clearRecvData();
  }
  void callLog(const char* text) const {
    if (log != nullptr) log(text);
  }
  bool callIsCancel() const { return isCancel != nullptr && isCancel(); }
  void callClearCancel() const {
    if (clearCancel != nullptr) clearCancel();
  }
  void callProgress(uint32_t count) const {
    if (progress != nullptr) progress(count);
  }
};

extern CVxdModuleIf G_vxdModuleIf;
