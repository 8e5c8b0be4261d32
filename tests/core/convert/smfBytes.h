#pragma once

// Builds Standard MIDI File images for the song-reading tests: events given at
// absolute ticks, written with delta times, one End-of-Track per track.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/convert/parseSMF.h"
#include "core/convert/seqExtracterUtil.h"
#include "core/model/result.h"
#include "core/model/types.h"

namespace smfbytes {

// What reading a song answers when the song runs past the length limit.
inline constexpr Result kTooLong =
    failStep(parseSMF::kReadRetrack,
             failStep(parseSMF::kSongLength, failStep(seqExtracterUtil::kBeyondLengthLimit)));

using Bytes = std::vector<u8>;

inline void putVlq(Bytes& out, u64 value) {
  Bytes groups{static_cast<u8>(value & 0x7F)};
  while ((value >>= 7) != 0) groups.push_back(static_cast<u8>(0x80 | (value & 0x7F)));
  out.insert(out.end(), groups.rbegin(), groups.rend());
}

struct Event {
  u64 tick;
  Bytes message;  // status byte and data, meta events as FF type length data
};

struct Track {
  std::vector<Event> events;
  u64 endTick = 0;

  Track& add(u64 tick, Bytes message) {
    events.push_back({tick, std::move(message)});
    return *this;
  }
  Track& note(u64 on, u64 off, u8 note, u8 ch = 0, u8 velocity = 100) {
    add(on, {static_cast<u8>(0x90 | ch), note, velocity});
    return add(off, {static_cast<u8>(0x80 | ch), note, 0});
  }
  Track& control(u64 tick, u8 controller, u8 value, u8 ch = 0) {
    return add(tick, {static_cast<u8>(0xB0 | ch), controller, value});
  }
  Track& program(u64 tick, u8 program, u8 ch = 0) {
    return add(tick, {static_cast<u8>(0xC0 | ch), program});
  }
  Track& meta(u64 tick, u8 type, const Bytes& data) {
    Bytes message{0xFF, type};
    putVlq(message, data.size());
    message.insert(message.end(), data.begin(), data.end());
    return add(tick, message);
  }
  Track& text(u64 tick, u8 type, const std::string& s) {
    return meta(tick, type, Bytes(s.begin(), s.end()));
  }
  Track& tempo(u64 tick, u32 micros) {
    return meta(
        tick, 0x51,
        {static_cast<u8>(micros >> 16), static_cast<u8>(micros >> 8), static_cast<u8>(micros)});
  }
  Track& timeSignature(u64 tick, u8 numerator, u8 exponent) {
    return meta(tick, 0x58, {numerator, exponent, 24, 8});
  }
  Track& keySignature(u64 tick, s8 sharps, u8 minor) {
    return meta(tick, 0x59, {static_cast<u8>(sharps), minor});
  }
  Track& sysEx(u64 tick, const Bytes& body) {
    Bytes message{0xF0, static_cast<u8>(body.size())};
    message.insert(message.end(), body.begin(), body.end());
    return add(tick, message);
  }
};

inline void putBig(Bytes& out, u64 value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<u8>(value >> (8 * i)));
}

inline Bytes build(u16 format, u16 division, std::vector<Track> tracks) {
  Bytes out{'M', 'T', 'h', 'd'};
  putBig(out, 6, 4);
  putBig(out, format, 2);
  putBig(out, tracks.size(), 2);
  putBig(out, division, 2);
  for (Track& trk : tracks) {
    std::stable_sort(trk.events.begin(), trk.events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    Bytes body;
    u64 now = 0;
    for (const Event& e : trk.events) {
      putVlq(body, e.tick - now);
      now = e.tick;
      body.insert(body.end(), e.message.begin(), e.message.end());
    }
    putVlq(body, std::max(trk.endTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBig(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

// The image grown to exactly size bytes by a chunk the reader keeps raw.
inline Bytes paddedTo(Bytes image, size_t size) {
  const size_t body = size - image.size() - 8;
  image.insert(image.end(), {'X', 'p', 'a', 'd'});
  putBig(image, body, 4);
  image.resize(size, 0);
  return image;
}

// A folder of this process under the system's temporary folder, removed when the process
// ends. ctest runs every case in a process of its own, so cases running side by side never
// write or read each other's files under the same name. A death test's child that exits
// leaves the folder to the process that made it.
inline const std::string& processTempFolder() {
  struct Folder {
    std::string made;
    pid_t owner = ::getpid();
    std::string path = ::testing::TempDir();  // where files go if no folder could be made
    Folder() {
      std::string pattern = path + "smfbytes-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return;
      made = pattern;
      path = made + "/";
    }
    ~Folder() {
      std::error_code ignored;
      if (!made.empty() && ::getpid() == owner) std::filesystem::remove_all(made, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Writes the image to a file in this process's temporary folder; returns its path.
inline std::string writeTemp(const std::string& name, const Bytes& image) {
  const std::string path = processTempFolder() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace smfbytes
