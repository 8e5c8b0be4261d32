#pragma once

#include <cstdint>

// The synthesizer as the soft-synth device sees it. Results are 0 or one of the
// codes below. Not thread-safe: the caller makes every call from one thread at a time.

namespace wsyn {
inline constexpr uint32_t kResultOk = 0;
inline constexpr uint32_t kResultNotSupported = 0x80000001u;
inline constexpr uint32_t kResultBadArgument = 0x80000002u;

namespace sopw {
class CSvtgIF;
class CSuefIF;
}  // namespace sopw
}  // namespace wsyn

struct UTG_VCE_INFO;

// Records passed through SetAdditionalData / GetAdditionalData (16 bytes each).
struct WSYN_RAW_WORDS {  // kind 0
  const unsigned char* bytes;
  uint32_t count;
};
struct WSYN_TG_PARAMETER_QUERY {  // kind 1
  const unsigned char* address;
  unsigned char result;
};
struct WSYN_VOICE_INFO_QUERY {  // kind 2
  unsigned char bankMsb;
  unsigned char bankLsb;
  unsigned char program;
  UTG_VCE_INFO* info;
};
static_assert(sizeof(WSYN_RAW_WORDS) == 16 && sizeof(WSYN_TG_PARAMETER_QUERY) == 16 &&
              sizeof(WSYN_VOICE_INFO_QUERY) == 16);

class CWsynIF {
 public:
  virtual ~CWsynIF() = default;
  virtual uint32_t GetVersion(unsigned int* a, unsigned int* b, unsigned int* c,
                              unsigned int* d) = 0;
  virtual uint32_t Reset() = 0;
  virtual uint32_t SetSampleRate(float rate) = 0;
  virtual uint32_t SetParameter(int id, int sub, float value) = 0;
  virtual uint32_t GetParameter(int id, int sub, float* out) = 0;
  virtual uint32_t SetAdditionalData(int kind, const void* data, unsigned long size) = 0;
  virtual uint32_t GetAdditionalData(int kind, void* data, unsigned long size) = 0;
  virtual uint32_t ProcessMidiMessage(const unsigned char* bytes, unsigned long length) = 0;
  virtual uint32_t Process(float** out, int frames) = 0;
  virtual bool Initialize() = 0;
  virtual wsyn::sopw::CSvtgIF* CreateSvtg(float* buses) = 0;
  virtual wsyn::sopw::CSuefIF* CreateSuef(float* buses) = 0;
  virtual void ProcessPeriodic() = 0;
};
