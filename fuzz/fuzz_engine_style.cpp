// Loads arbitrary bytes through the engine's own style loader, then plays what
// loaded for a few hundred steps with a chord change on the way. Any input must
// end in a load result or a played run: no crash, hang or sanitizer report.

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/acc/accControl.h"
#include "engine/acc/apm.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/appHookDouble.h"

namespace {

constexpr int kPlaySteps = 300;
constexpr int kChordChangeStep = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > std::numeric_limits<u32>::max()) return 0;
  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  fw::initMyQuenta4();
  hookdouble::reset();
  if (fw::my_acc_oLoadStyle(data, static_cast<u32>(size), 0, 1, 8) != fw::kStyleLoadOk) return 0;
  fw::acc_LPlayStart();
  for (int step = 0; step < kPlaySteps; ++step) {
    if (step == kChordChangeStep) fw::acc_VChgChord(2, 1, 2, 1);
    if (fw::acc_LPlaySequence() == 0) break;
  }
  fw::acc_VPlayStop(0);
  return 0;
}
