#pragma once

class UTG_C;

// The tone generator's debug logger; it only keeps its owner.
class DBG_C {
 public:
  void Init(UTG_C* tg);

  UTG_C* owner = nullptr;
};
