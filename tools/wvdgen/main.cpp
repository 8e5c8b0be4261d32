// wvdgen: converts a General MIDI SoundFont 2 file into the synthesizer's stored
// wave-data image. Usage: wvdgen <input.sf2> <output image>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/project/StagedFile.h"
#include "tools/wvdgen/wvdImage.h"

namespace {
constexpr std::uintmax_t kMaxInput = 1ull << 30;

int fail(const std::string& message) {
  std::fprintf(stderr, "wvdgen: %s\n", message.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  ignoreFileSizeLimitSignal();
  if (argc != 3) return fail("usage: wvdgen <input.sf2> <output image>");
  const std::filesystem::path input = argv[1], output = argv[2];
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(input, ec);
  if (ec) return fail("cannot read " + input.string() + ": " + ec.message());
  if (size > kMaxInput) return fail(input.string() + " is larger than 1 GiB");
  std::ifstream in(input, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return fail("cannot read " + input.string());

  std::vector<uint8_t> image;
  Sf2ConvertReport report;
  std::string error;
  if (!wvdgen_BuildImage(bytes, &image, &report, &error))
    return fail(input.string() + ": " + error);

  // Staged beside the target and renamed over it once synced, so a failure, a
  // full disk or the file-size limit leaves neither a half image nor a temporary.
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ec);
  StagedFile out(output.string());
  if (!out.isOpen()) return fail("cannot write " + output.string());
  if (!out.write(image.data(), image.size()) || !out.commit())
    return fail("cannot write " + output.string());
  std::printf("wvdgen: %s: %d voices, %d kits, %d elements, %d sample copies, %zu bytes",
              output.filename().c_str(), report.voices, report.kits, report.elements,
              report.sampleCopies, image.size());
  if (report.skippedZones) std::printf(", %d zones skipped", report.skippedZones);
  if (report.clampedTunings)
    std::printf(", %d tunings clamped to 63 semitones", report.clampedTunings);
  std::printf("\n");
  return 0;
}
