#pragma once

// One installed real song, opened and analysed through the facade once per test process: the
// analysis is what costs most under the sanitizers. A case that edits the song puts it back
// with restoreAnalysedRealSong.

#include "core/convert/TavirelCore.h"

namespace testsupport {

// Ticks of one bar of the song.
inline constexpr int kRealSongBar = 480;

// Null when the song package is not installed or the song does not analyse; the reason is in
// analysedRealSongProblem().
TavirelCore* analysedRealSong();
const char* analysedRealSongProblem();

// Restores the state right after the analysis from its undo snapshot.
void restoreAnalysedRealSong();

}  // namespace testsupport
