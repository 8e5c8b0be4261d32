#pragma once

#include <string>
#include <vector>

#include "core/model/CTrk.h"
#include "core/model/masterRecords.h"
#include "core/model/result.h"
#include "core/model/types.h"

// Edits one event list in place: joins repeated chords into sustained notes,
// deletes given events, strips everything but one section's markers, strips long
// or channel messages. Built on the stack around a list it does not own; every
// event it removes is destroyed, and removing an event unlinks every entry that
// holds it. Notes are matched by note number alone.
class CEvntListEditDecorator {
 public:
  using EvntList = CTrk::EvntList;

  explicit CEvntListEditDecorator(EvntList& list) : list_(&list) {}

  // Appends copies of source's note events (no re-sorting), then, for every run
  // of groups holding the same notes as the run's first, joins the later groups'
  // notes into the ones before them. An empty group list changes nothing.
  // kStatus and kNote: an entry of this list unreadable afterwards.
  struct JoinStep {
    enum : unsigned { kSourceEvent = 1, kJoinGroup = 2, kStatus = 3, kNote = 4, kNoMemory = 5 };
  };
  Result jointSameChordGroup(const EvntList& source, u16 division, const std::vector<tTS>& ts,
                             std::vector<std::vector<CEvnt*>>& groups);
  // For each note-on of the group (compared by value): removes the note-off that
  // ends the previous note of its number, then the note-on itself, so that the
  // note before sounds on.
  struct JointNotesStep {
    enum : unsigned { kDeleteNoteOff = 1 };
  };
  Result doJointNotes(const std::vector<CEvnt*>& group);
  // Removes the note-off nearest before an entry equal to noteOn, unless a note-on
  // of the same number comes first (the list's first position is never looked
  // at), else the first one after it. kLaterStatus: a null entry on the way to
  // the later note-off.
  struct DeleteNoteOffStep {
    enum : unsigned { kLaterStatus = 5, kNoMatch = 8 };
  };
  Result deleteNoteOffInEvntList(const CEvnt& noteOn);
  // Removes the first event equal to evnt, if any; always 0.
  Result deleteExactEventInEvntList(const CEvnt& evnt);
  Result deleteAllInEvntList();
  // Strips a track down to the section markers named `text`; the track still ends properly.
  Result keepOnlySectionMarker(const std::string& text);
  // Like keepOnlySectionMarker, but the note and controller traffic survives: only the
  // long messages go, apart from the named markers and the track's end.
  Result removeLongMessage(const std::string& text);
  Result removeChMessage();

 private:
  // Removes the first non-null event equal to evnt; false when there is none.
  bool removeByValue(const CEvnt& evnt);
  // Removes every event for which drop is true; null entries stay.
  template <typename Drop>
  void removeIf(Drop drop);

  EvntList* list_;
};
