#pragma once

// Puts the events that survive extraction into a style track, rewriting
// parameter messages so that each one carries its own bank or parameter-number
// select. Selects arriving alone are dropped: every value re-states them.

#include "core/mixer/CSetupData.h"
#include "core/mixer/chConv.h"
#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/types.h"

class eventInserter {
 public:
  // Kinds of insert3Msg.
  static constexpr u8 kKindProgram = 0xC0;
  static constexpr u8 kKindNrpn = 99;
  static constexpr u8 kKindRpn = 101;

  virtual ~eventInserter() = default;

  // The event is rewritten in place. inserted true: the track owns it now;
  // false: nothing of it is in the track and the caller destroys it. Dropping is
  // no failure. Codes: 1 status, 2 control change, 3 program change, 4 SysEx,
  // 5 inserting an unchanged event; a failure leaves what was inserted before it.
  Result insertEvnt(const CSetupData& setup, const chConv& conv, CEvnt& evnt, CTrk& trk,
                    bool& inserted) const;
  Result insertEvntFromPrg(const CSetupData& setup, CEvnt& evnt, CTrk& trk, bool& inserted) const;
  Result insertEvntFromCc(const CSetupData& setup, const chConv& conv, CEvnt& evnt, CTrk& trk,
                          bool& inserted) const;
  Result insertEvntFromDataEntry(const CSetupData& setup, const chConv& conv, CEvnt& evnt,
                                 CTrk& trk, bool& inserted) const;
  Result insertEvntFromSysEx(const CSetupData& setup, const chConv& conv, CEvnt& evnt, CTrk& trk,
                             bool& inserted) const;
  // Two copies of the event and the event itself, at its tick and channel. An
  // unknown kind inserts nothing.
  enum ThreeMsgStep : unsigned {
    kUnknownKind = 1,
    kNoCopies = 2,
    kInsertFirst = 3,
    kInsertSecond = 4,
    kInsertValue = 5,
  };
  Result insert3Msg(CEvnt& evnt, u8 kind, u8 first, u8 second, u8 value, CTrk& trk,
                    bool& inserted) const;
  // Code 1 insertion.
  Result insertCc(CEvnt& evnt, u8 controller, u8 value, CTrk& trk, bool& inserted) const;
  // The event becomes a multi-part parameter change for its channel; dropped
  // unless that channel alone feeds one part. Codes: 1 data, 2 insertion.
  Result insertTqMulti(const chConv& conv, CEvnt& evnt, u8 parameter, u8 value, CTrk& trk,
                       bool& inserted) const;

 private:
  Result insertUnchanged(CEvnt& evnt, CTrk& trk, bool& inserted) const;
  Result insertMultiPart(const CSetupData& setup, CEvnt& evnt, u8 low, u8 value, CTrk& trk,
                         bool& inserted) const;
};
