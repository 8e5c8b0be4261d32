// Loads arbitrary bytes through the engine's own style loader, then plays what
// loaded for a few hundred steps with a chord change on the way, saves it in small
// blocks and loads the saved image again. Any input must end in a load result or a
// played, saved and reloaded run: no crash, hang or sanitizer report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/apm.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"
#include "tests/engine/acc/appHookDouble.h"

namespace {

constexpr int kPlaySteps = 300;
constexpr int kChordChangeStep = 100;
constexpr std::size_t kSaveBlock = 4096;
constexpr int kMaxSaveCalls = 4096;

// Saves the playing style block by block, patches the lengths as a caller does and
// loads the image again.
void saveAndReload() {
  fw::StyleSaveInfo info;
  fw::StyleSaveRequest request;
  request.info = &info;
  fw::acc_SLStyleBlkSizeToFD(&request);
  fw::acc_SLSaveIniStyleToFD(&request);
  std::vector<u8> image;
  std::array<u8, kSaveBlock> block{};
  s32 total = 0;
  for (int call = 0; total == 0 && call < kMaxSaveCalls; ++call) {
    request.tempArea = block.data();
    request.tempAreaSize = kSaveBlock;
    total = fw::acc_SLSaveStyleToFD(&request);
    const std::size_t written =
        total != 0 ? static_cast<std::size_t>(total) - image.size() : kSaveBlock;
    if (written > kSaveBlock) return;
    image.insert(image.end(), block.begin(), block.begin() + static_cast<long>(written));
  }
  fw::acc_SLSaveEndStyleToFD(&request);
  if (total == 0) return;
  for (u32 k = 0; k < fw::acc_BSaveGetDiskWriteNum(); ++k) {
    const u32 at = fw::acc_LSaveGetDiskWriteAddress(k);
    const u32 value = fw::acc_LSaveGetDiskWriteData(k);
    for (u32 i = 0; i < 4 && at + i < image.size(); ++i) {
      image[at + i] = static_cast<u8>(value >> (24 - 8 * i));
    }
  }
  fw::my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 8);
}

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
  saveAndReload();
  return 0;
}
