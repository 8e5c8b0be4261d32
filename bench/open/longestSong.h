#pragma once

// The longest song of the planetblupi package, which the open benchmarks read.
inline constexpr const char* kLongestSong = "/usr/share/planetblupi/music/music009.mid";
