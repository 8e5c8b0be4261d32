#pragma once

// Failure steps of the walk that cuts one track's region out of a song. They
// are shared by several functions because the codes callers compare were
// numbered for the walk as a whole.

// The track loop: extractAreaTrk, walkBeforeStart and walkTrkEvent.
enum TrkWalkStep : unsigned {
  kWalkNullEvent = 1,
  kWalkNoteNumberAbove127 = 2,
  kWalkEvent = 3,
  kWalkPedalUpHead = 9,
  kWalkSortTrack = 11,
  kWalkRegionEndHead = 13,
  kWalkEventTime = 14,
  kWalkChSysEx = 14,
};

// An event other than a note (judgeExtractAreaOtherEvent), and the channel
// system-exclusive messages (extractChSysEx).
enum OtherEventStep : unsigned {
  kOtherEventTime = 1,
  kOtherEventChase = 2,
  kOtherEventHead = 3,
  kOtherEventCopy = 4,
};

// A note-on or note-off (judgeExtractAreaNoteOnEvent, judgeExtractAreaNoteOffEvent).
enum NoteEventStep : unsigned {
  kHeldOffCopy = 3,
  kCrashMove = 4,
  kNoteEventChase = 5,
  kNoteOffFirstHead = 9,
  kNoteEventCopy = 10,
  kNoteEventHead = 11,
  kNoteOnFirstHead = 12,
};
