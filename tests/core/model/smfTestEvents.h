#pragma once

// Builders and readable descriptions of events and tracks for the song file tests.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"
#include "core/model/masterRecords.h"

namespace smftest {

using Bytes = std::vector<u8>;

// The bytes of a string, as a chunk ID or a text event holds them.
inline Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A chunk whose length field says `length` whatever its body holds.
inline Bytes chunkClaiming(const std::string& id, u32 length, const Bytes& body) {
  return text(id) +
         Bytes{static_cast<u8>(length >> 24), static_cast<u8>(length >> 16),
               static_cast<u8>(length >> 8), static_cast<u8>(length)} +
         body;
}

inline Bytes chunk(const std::string& id, const Bytes& body) {
  return chunkClaiming(id, static_cast<u32>(body.size()), body);
}

// The event's data bytes.
inline Bytes dataOf(const CEvnt& evnt) {
  u64 size = 0;
  evnt.getSize(size);
  Bytes data(size);
  u64 n = 0;
  evnt.getData(data.data(), data.size(), n);
  return data;
}

inline CEvnt* channelEvnt(u64 time, u8 status, u8 ch, u8 data1, u8 data2 = 0) {
  CEvnt* evnt = new CEvnt;
  evnt->setTime(time);
  evnt->setStatus(status);
  evnt->setCh(ch);
  evnt->setPost(data1, data2, 0, 0);
  return evnt;
}

inline CEvnt* noteOn(u64 time, u8 note, u8 velocity = 0x40, u8 ch = 0) {
  return channelEvnt(time, 0x90, ch, note, velocity);
}

inline CEvnt* noteOff(u64 time, u8 note, u8 ch = 0) {
  return channelEvnt(time, 0x80, ch, note);
}

inline CEvnt* longEvnt(u64 time, u8 status, u8 metaType, const Bytes& data) {
  CEvnt* evnt = new CEvnt;
  evnt->setTime(time);
  evnt->setStatus(status);
  evnt->setMetaType(metaType);
  evnt->setData(data.data(), data.size());
  return evnt;
}

inline CEvnt* meta(u64 time, u8 metaType, const std::string& text = "") {
  return longEvnt(time, 0xFF, metaType, Bytes(text.begin(), text.end()));
}

inline CEvnt* endOfTrack(u64 time) {
  return meta(time, 0x2F);
}

// "time status/channel data1 data2" for channel messages, "time ff type: data"
// for meta events, "time f0: data" or "time f7: data" for system-exclusive events;
// a gate time is added as "+gate".
inline std::string describe(const CEvnt& evnt) {
  u8 status = 0, ch = 0, metaType = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  u64 time = 0, gate = 0, size = 0;
  evnt.getStatus(status);
  evnt.getCh(ch);
  evnt.getMetaType(metaType);
  evnt.getTime(time);
  evnt.getGateTime(gate);
  evnt.getPost(p0, p1, p2, p3);
  evnt.getSize(size);
  char buf[64];
  std::string text;
  if (status >= 0xF0) {
    std::snprintf(buf, sizeof(buf), "%llu %02x", static_cast<unsigned long long>(time), status);
    text = buf;
    if (status == 0xFF) {
      std::snprintf(buf, sizeof(buf), " %02x", metaType);
      text += buf;
    }
    text += ":";
    for (u8 byte : dataOf(evnt)) {
      std::snprintf(buf, sizeof(buf), " %02x", byte);
      text += buf;
    }
  } else {
    std::snprintf(buf, sizeof(buf), "%llu %02x/%u %02x %02x", static_cast<unsigned long long>(time),
                  status, ch, p0, p1);
    text = buf;
  }
  if (gate != 0) text += " +" + std::to_string(gate);
  return text;
}

inline std::vector<std::string> describe(const CTrk& trk) {
  std::vector<std::string> lines;
  for (const CEvnt* evnt : trk.getEvntList()) lines.push_back(describe(*evnt));
  return lines;
}

// The ticks of the track's events in list order.
inline std::vector<u64> ticksOf(const CTrk& trk) {
  std::vector<u64> ticks;
  for (const CEvnt* evnt : trk.getEvntList()) {
    u64 time = 0;
    evnt->getTime(time);
    ticks.push_back(time);
  }
  return ticks;
}

inline void fill(CTrk& trk, std::initializer_list<CEvnt*> evnts) {
  for (CEvnt* evnt : evnts) trk.pushBackEvent(evnt);
}

// A time signature of the meter list.
inline tTS sig(u64 time, u8 numerator, u8 denominator) {
  return {.time = time, .numerator = numerator, .denominator = denominator};
}

}  // namespace smftest
