/*
 * Builds the same song on every call and returns it by value, so a test may change its copy
 * freely. Many track values are computed from the channel number, which lets a comparison notice
 * records that were swapped or repeated.
 */
#pragma once

// A fully populated analysed song for the project XML tests: sixteen track
// records with distribution cells, note counts, DBC entries and mixer values,
// and a master record with every list filled, including marker texts that
// need escaping.

#include "core/project/CInfoSmf.h"

inline CInfoSmf makeSampleSong() {
  CInfoSmf song;
  tMasterInfo& m = song.master;
  m.songLength = 15360;
  m.firstNoteOnTime = 0;
  m.lastNoteOnTime = 14400;
  m.lastNoteOffTime = 15000;
  m.division = 480;
  m.barLine = {0, 1920, 3840, 5760, 7680};
  m.ts = {{0, 4, 4}, {3840, 6, 8}};
  m.chord = {{0, 0x31, 0, 127, 127}, {1920, 0x41, 10, 0x35, 0}};
  m.ks = {{0, 0, 0}, {3840, 9, 1}};
  m.tempo = {{0, 500000}, {1920, 461538}};
  m.allMarker = {{0, "Intro <A> & \"verse\""}, {1920, "it's > fine"}};

  // The list gets its full size before the loop takes references into it; growing it inside the
  // loop could leave t dangling.
  song.trkInfo.resize(16);
  for (int ch = 0; ch < 16; ++ch) {
    CTrkInfo& t = song.trkInfo[ch];
    t.role = static_cast<u8>(ch % 4);
    t.asgn.pro = {static_cast<u8>(ch == 9 ? 127 : 0), 0, static_cast<u8>(ch * 3)};
    t.asgn.atri = static_cast<u8>(ch % 12);
    t.asgn.part = static_cast<u8>(8 + ch % 9);
    t.asgn.prmMain.conv = static_cast<u8>(ch);
    // Runs from 0 down to -15, so negative values are covered.
    t.asgn.prmMain.convAdjust = static_cast<s8>(-ch);
    t.asgn.prmLo.LoLim = 24;
    t.asgn.prmLo.HiLim = 47;
    t.asgn.prmHi.ctab = static_cast<u8>(ch % 2);
    t.asgn.split = static_cast<u8>(ch == 3 ? 49 : 0);
    t.asgn.qnt = {ch % 2 == 1, static_cast<u64>(ch % 12), 0, 2};
    t.agregate.existNote = 1;
    t.agregate.minNote = static_cast<u8>(30 + ch);
    t.agregate.maxNote = static_cast<u8>(90 + ch);
    t.agregate.sumChord = 1000 + ch;
    t.agregate.sumCroma = -5;
    t.agregate.hasCrashNote = ch == 9 ? 1 : 0;
    // Entry 1 is left as constructed, which puts an unfilled entry between two filled ones.
    t.agregate.countNote.resize(3);
    t.agregate.countNote[0] = {2, {0, 0x10, 0, 0}, 1, {0x11, 0, 0x80}};
    t.agregate.countNote[2] = {1, {0, 0, 0x80000000u, 0}, 3, {0, 0, 0, 1}};
    t.agregate.dbc = {{49, 0}, {57, 2}};
    // Channel 5 alone is disabled, and channel 0 alone has melo set.
    t.enable = ch != 5;
    t.melo = ch == 0;
    t.distribute.setDistKind(0, 0, 60 + ch, 1);
    t.distribute.setDistKind(0, 3, 60 + ch, 5);
    t.distribute.setDistKind(2, 1, 36, 2);
    t.mixChMngr.setPro(false, 0, 0, static_cast<u8>(ch * 3));
    t.mixChMngr.setCc(false, 7, static_cast<u8>(100 - ch));
    // This repeats the call above with another value, so it is no duplicate: channel 3 passes 97,
    // then 107.
    t.mixChMngr.setCc(false, 7, static_cast<u8>(110 - ch));
  }
  return song;
}
