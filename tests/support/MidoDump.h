#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The independent reader's event lines of a song or style file (python3-mido through
// tests/tools/smf_mido.py): track, absolute tick and the event's bytes in hex, one event a
// line. The first line reads "failed" when the reader could not run or refused the file.
std::vector<std::string> dumpWithMido(const std::string& path);

}  // namespace testsupport
