// Opens a song from arbitrary bytes, analyses it without the marker flags and, when it has
// markers, with them, builds the style image and loads the image back into the file model and
// the accompaniment engine. Any input must end in a result code: no crash, hang or sanitizer
// report. A small read budget bounds the song's bar records, which keeps each input fast.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/model/CSmfStyle.h"
#include "core/model/readBudget.h"
#include "engine/acc/apm.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "fuzz/memoryFile.h"

namespace {

constexpr u64 kReadBudget = u64{16} << 20;
constexpr u64 kFlagSets[] = {0, 0x600};

void loadIntoEngine(const std::vector<unsigned char>& image) {
  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  fw::initMyQuenta4();
  fw::my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > calvento::kMaxSmfSize) return 0;
  // The engine opens songs by path: a memory file leaves nothing behind, a crash included.
  const std::wstring path = fuzzsupport::memoryFileWith(data, size);
  if (path.empty()) return 0;

  for (const u64 flags : kFlagSets) {
    ReadBudget budget(kReadBudget);
    calvento engine;
    if (engine.openSmf(path) != kOk) return 0;
    // The application offers the markers only for a song that has some; without them the
    // flags change nothing and the second pass would repeat the first.
    if (flags != 0 && !engine.isSectionMarkerExist() && !engine.isPartMarkerExist()) break;
    if (engine.analyzeSmf(flags, true) != kOk) continue;
    std::vector<unsigned char> image;
    if (engine.makeStyImage(true, image) != kOk) continue;
    CSmfStyle style;
    style.load(image.data(), image.size());
    loadIntoEngine(image);
  }
  return 0;
}
