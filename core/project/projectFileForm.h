#pragma once

// Tells the form of a project file by its first bytes, whatever its name says: the opens read a
// file by its suffix, and a file of another form under it (a compressed project named ".xml", an
// older binary one named ".tvpl", a song named ".tvpl") is refused for the form it has, not for
// what its bytes give the wrong reader.

#include <cstddef>
#include <string>
#include <string_view>

enum class ProjectFileForm : unsigned {
  kUnknown = 1,  // none of the forms, or too few bytes to tell
  kPlain = 2,
  kCompressed = 3,
  kOlderBinary = 4,
  kSong = 5,   // a MIDI file: a song, or a style, which the song's open reads too
  kEmpty = 6,  // no bytes at all
};

// The bytes a file's form is told by, more are not looked at: enough for the code tables a
// compressed stream starts with and the first bytes of its text.
inline constexpr size_t kProjectFormHeadBytes = 4096;

// The form the bytes that start a file show.
ProjectFileForm projectFileFormOf(std::string_view head);
// The same for the file at the path; kUnknown when it cannot be read.
ProjectFileForm projectFileFormOfFile(const std::wstring& path);
