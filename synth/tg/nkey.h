#pragma once

// A note key: one sounding note of a voice key with its element keys.
class NKEY_C {
 public:
  NKEY_C();
};
