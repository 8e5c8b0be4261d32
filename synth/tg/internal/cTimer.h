#pragma once

#include <cstdint>

class UTG_C;

// A periodic timer embedded in a tone-generator object; while attached it sits in
// its owner's list and its callback runs every `period` periodic jobs (10 ms each).
class CTimer {
 public:
  using Callback = void (*)(void* userData);

  void Init(UTG_C* owner);
  void Attach(Callback callback, void* userData, uint8_t period);
  // repeat 0: detached after it fires once.
  void AttachR(Callback callback, void* userData, uint8_t period, uint8_t repeat);
  void Detach();
  void Periodic();

  uint8_t period = 0;
  uint8_t countdown = 0;
  uint8_t repeat = 0;
  int32_t attached = 0;
  UTG_C* owner = nullptr;
  Callback callback = nullptr;
  void* userData = nullptr;
  CTimer* prev = nullptr;
  CTimer* next = nullptr;
};
