#pragma once

// What the render frame needs of the voice generator; the tone generator reaches
// the rest through the vtg_ entry points.
namespace wsyn::sopw {

class CSvtgIF {
 public:
  virtual ~CSvtgIF() = default;
  virtual void GeneratePage() = 0;
  virtual void SetSampleRate(float rate) = 0;
};

}  // namespace wsyn::sopw
