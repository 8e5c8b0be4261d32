#pragma once

// What the ordinary parts and the audio-input part share: the effect resources
// and the routing address either kind through this base.
class APART_C {
 public:
  virtual ~APART_C() = default;
};
