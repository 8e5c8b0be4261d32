#pragma once

// The style mixer: per style part (index 0-7 = part 8-15) the mixer values the
// style takes from the song and the values the user set, for each of the 20
// sections (rows 0-19 by section number) and for the whole style (row 20). Edits
// are made on row 20 only; a section's volume follows row 20's edit by ratio.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/model/extractVerdict.h"
#include "core/model/result.h"
#include "core/model/types.h"
#include "core/project/mixerCh.h"

struct tXmlElement;

// 21 rows of eight part records.
struct mixerData {
  static constexpr int kRows = 21;
  static constexpr int kParts = 8;
  static constexpr int kCommonRow = 20;

  std::array<std::array<mixerCh, kParts>, kRows> rows;

  // The element `name` holding row 20.
  Result convToXml(const std::string& name, std::vector<std::string>& lines) const;
  // The element `name` holding one section row; the row number follows the name.
  Result convToXmlOfSec(const std::string& name, int row, std::vector<std::string>& lines) const;
  // Reads the "part" children into the row; a "part" without a readable "no"
  // stops with 0x80000001, a part index above 7 is skipped.
  Result parseXml(int row, const std::vector<tXmlElement>& children);

 private:
  Result convRowToXml(const std::string& openLine, const std::string& name, int row,
                      std::vector<std::string>& lines) const;
};

// The events the mixers judge: program changes with their bank selects and the
// mixer controllers, whose values are MIDI data bytes (0-127). Each selects one of
// the six edited-flag sets, in the order of the flag sets of both mixers.
struct mixerEvent {
  static constexpr u8 kProgramChange = 0xC0;
  static constexpr u8 kControlChange = 0xB0;
  static constexpr u8 kMaxValue = 127;
  enum FlagSet { kNoSet = -1, kPro, kVolume, kPan, kRevSend, kChoSend, kVarSend };

  // kPro for a program change or a bank select (controller 0 or 32); the set of
  // controller 7, 10, 91, 93 or 94; kNoSet for anything else.
  static FlagSet flagSetOf(u8 status, u8 data);
  // The record's value of a controller set; nullptr for kPro and kNoSet.
  static u8 mixerCh::*valueField(FlagSet set);
  static bool isValidVoice(const mixerCh& record) {
    return record.msb <= kMaxValue && record.lsb <= kMaxValue && record.pro <= kMaxValue;
  }
  // The verdict on an event of the set when the edit is `flagged`: kExtractDrop,
  // or with keep a replacement by the edited value (kExtractReplaceLevel for
  // volume and variation; the voice packed as MSB << 16 | LSB << 8 | program).
  // False, with nothing written, when not flagged or when the edited value is no
  // MIDI value.
  static bool judge(FlagSet set, bool flagged, const mixerCh& edit, bool keep, int& action,
                    int& value);
};

// The edited flags of a mixer in project XML, the same for the style and the song
// mixer: "edited", then the six sets "editedPro", "editedVolume", "editedPan",
// "editedRevSend", "editedChoSend" and "editedVarSend", one line per index with the
// index in the attribute "part".
struct mixerEditedFlagsXml {
  static constexpr int kSets = 6;
  static void convToXml(bool edited, const std::array<std::span<const bool>, kSets>& sets,
                        std::vector<std::string>& lines);
  // True when the element is one of these; an unreadable "part" of set n (1-6)
  // gives error failStep(n). Values other than 0 and 1 are skipped.
  static bool parseXml(const tXmlElement& element, bool& edited,
                       const std::array<std::span<bool>, kSets>& sets, Result& error);
};

// Elements that the style mixer and the song mixer write alike.
namespace mixerXml {
inline constexpr const char* kMixOrg = "mixOrg";
inline constexpr const char* kMixEdit = "mixEdit";
}  // namespace mixerXml

class mixerEditor {
 public:
  static constexpr int kParts = mixerData::kParts;
  static constexpr int kCommonRow = mixerData::kCommonRow;

  mixerEditor() = default;
  mixerEditor(const mixerEditor& other) = default;
  mixerEditor& operator=(const mixerEditor& other) = default;
  mixerEditor(mixerEditor&&) noexcept = default;
  mixerEditor& operator=(mixerEditor&&) noexcept = default;
  virtual ~mixerEditor() = default;

  // Clears every flag and fills both tables with the reset records.
  void resetForNewSmf();
  void resetEditFlag();
  // While nothing is edited the edited table follows the song values.
  void copyMixEdit();
  void resetPart(u8 part);
  void resetVolume(u8 part);
  // Hands the dialog the song values in `data` and returns the edited table in it.
  void procForOpenMixer(mixerData& data);
  // Takes the dialog's table as the edited one, marking the row-20 differences.
  void procForAcceptMixer(const mixerData& data);
  void restoreMixEditorForCancel(const mixerEditor& saved);
  // After a rebuild from the sections: takes back what the user set on row 20 of `before`,
  // each flagged value with its flag, and the overall flag. An unflagged value follows the
  // song, so a reset part stays reset.
  void takeEditsFrom(const mixerEditor& before);

  // Row-20 setters; a part index above 7 is ignored.
  void setPro(u8 part, u8 msb, u8 lsb, u8 program);
  void setVolume(u8 part, u8 value);
  void setPan(u8 part, u8 value);
  void setRevSend(u8 part, u8 value);
  void setChoSend(u8 part, u8 value);
  void setVarSend(u8 part, u8 value);

  // The section's song volume scaled by row 20's edited-to-song ratio; never above 127.
  u8 getMixerAffectVolume(u8 row, u8 part) const;
  u8 getVolumeEdit(u8 part) const { return mixEdit.rows[kCommonRow][part & 7].volume; }
  // Whether an extracted event of the part stays (false), is dropped (action 1)
  // or gets the edited value (action 2 or 3, with keep). An edited value above
  // 127 is not a MIDI value and leaves the event as it is.
  bool checkEventForExtract(u8 part, u8 status, u8 data, bool keep, int& action, int& value) const;

  // --- Project XML (element "StyleMixer") ---
  Result convToXml(std::vector<std::string>& lines) const;
  Result parseXml(const std::vector<tXmlElement>& children);

  // The reset record of a part index: volume 100, pan 64, reverb 40, bank MSB 127 on index 1.
  static mixerCh resetRecord(int part);

  bool edited = false;
  std::array<bool, kParts> editedPro{};
  std::array<bool, kParts> editedVolume{};
  std::array<bool, kParts> editedPan{};
  std::array<bool, kParts> editedRevSend{};
  std::array<bool, kParts> editedChoSend{};
  std::array<bool, kParts> editedVarSend{};
  mixerData mixOrg;
  mixerData mixEdit;

 private:
  void setValue(u8 part, u8 mixerCh::*field, std::array<bool, kParts>& flags, u8 value);
};
