/*
 * Opens and analyses one song file on first use and keeps the outcome in a function-local static,
 * which the accessors and the restore share. If a setup step fails, the core stays null, the
 * problem text holds the reason, and the process does not try again.
 */
#include "tests/support/AnalysedRealSong.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/project/XmlNodes.h"

namespace testsupport {

namespace {
constexpr const char* kSong = "/usr/share/planetblupi/music/music003.mid";

struct SharedSong {
  // Owned here, so callers of analysedRealSong get a borrowed pointer that they must not delete.
  std::unique_ptr<TavirelCore> core;
  XmlNodes afterAnalysis;
  std::string problem;
};

SharedSong& sharedSong() {
  static SharedSong song = [] {
    SharedSong made;
    if (!std::filesystem::exists(kSong)) {
      made.problem = kSong;
      made.problem += " is missing (package planetblupi-music-midi)";
      return made;
    }
    auto core = std::make_unique<TavirelCore>();
    const std::string path = kSong;
    // The checks stop at the first failure, and the snapshot comes last, so it holds the analysed
    // state before a case can edit it.
    if (core->openSmf(std::wstring(path.begin(), path.end())) != kOk ||
        core->analyzeSmf(0, true) != kOk ||
        core->createCurrentXmlNodes(made.afterAnalysis) != kOk) {
      made.problem = "the real song did not analyse: " + core->getStrErr();
      return made;
    }
    made.core = std::move(core);
    return made;
  }();
  return song;
}
}  // namespace

TavirelCore* analysedRealSong() {
  return sharedSong().core.get();
}

const char* analysedRealSongProblem() {
  return sharedSong().problem.c_str();
}

void restoreAnalysedRealSong() {
  SharedSong& song = sharedSong();
  if (song.core && song.core->parseXmlForUndo(song.afterAnalysis) != kOk)
    ADD_FAILURE() << "the shared song did not restore: " << song.core->getStrErr();
}

}  // namespace testsupport
