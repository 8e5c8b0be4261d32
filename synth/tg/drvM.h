#pragma once

class UTG_C;

// The driver manager: triggers the registered key-ons and damps of the channels.
class DRV_M {
 public:
  void Init(UTG_C* tg);

  UTG_C* owner = nullptr;
};
