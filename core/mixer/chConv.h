#pragma once

// Maps song channels onto style parts and renumbers insertion effects to match.
// Two recommendations per channel on purpose: the hard one binds the assignment,
// the soft one only suggests; treating them alike changes what may be reassigned.

#include <array>
#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "core/model/result.h"
#include "core/model/types.h"

class CFabricateSec;
struct tXmlElement;

class chConv {
 public:
  static constexpr int kChannels = 16;
  static constexpr u8 kNoPart = 16;
  static constexpr u8 kNone = 255;

  chConv();
  chConv(const chConv& other) = default;
  chConv& operator=(const chConv& other) = default;
  chConv(chConv&&) noexcept = default;
  chConv& operator=(chConv&&) noexcept = default;
  virtual ~chConv() = default;

  // --- Queries; a channel above 15 gives the answer that means none ---
  // The hard recommendation; without hardOnly the soft one where the hard one is none.
  u8 getRecommendPart(u8 ch, bool hardOnly) const;
  // For the small-fill format: the soft recommendation unless it is 8, 9 or none.
  u8 getRecommendPartForSmallQlf(u8 ch) const;
  // The first channel recommended (hard, or also soft without hardOnly) for the part; 255 none.
  u8 getMatchCh(u8 part, bool hardOnly) const;
  bool isEnable(u8 ch) const;
  bool isAssigned(u8 ch) const;
  void getAsgnPart(u8 ch, std::vector<u8>& parts) const;
  u8 getVarPart() const { return effectPart.varPart; }
  bool isInsertionPart(u8 ch) const;
  // Insertion-effect numbers assigned to the channel, in assignment order.
  void makeInsNoList(u8 ch, std::vector<int>& numbers) const;
  // Target of the first match from `source`; 255 none.
  u8 getMatchAsFrom(u8 source) const;
  // Source of the first match to `target`; 255 none.
  u8 getMatchAsTo(u8 target) const;
  bool isMultiPart(u8 ch) const;
  bool hasIndivAsgnForCh(u8 ch) const;
  bool hasIndivAsgnForPart(u8 part) const;
  // True with the part when the channel alone feeds exactly one part; else false and 16.
  bool getValidAsgnForCh(u8 ch, u8& part) const;
  // True when the song insertion effect matched to `target` belongs to a channel
  // with a valid one-to-one assignment.
  bool isValidInsNo(u8 target) const;

  // --- Modifiers ---
  void setRecommendPart(u8 ch, u8 part, bool hard);
  void setEnable(u8 ch, bool on);
  void resetAsgnPart(u8 ch);
  // Keeps the list ascending and free of duplicates.
  void addAsgnPart(u8 ch, u8 part);
  // Rebuilds every channel's part list from the sections of the style.
  Result updateAsgnPart(const CFabricateSec& style);
  // Takes the song's effect-part block, enables the channels that feed a part and
  // gives the first insertion effect of each such channel the next style number.
  Result asginInsertionPart(const CSetupData& setup, const CFabricateSec& style);
  // Initial state, then the song's effect-part block.
  Result initChPartConv(const CSetupData& setup);
  void init();
  // Proposes a recommendation from the channel's role; usedMask marks the parts
  // handed out so far and is updated.
  void makeChConvByAtri(u8 ch, u8 role, u8& usedMask);
  void eraseMatch(u8 source, u8 target);
  // Sets the style number of one song insertion effect.
  void updateNoConv(u8 source, u8 target);

  // --- Project XML (element "chConv") ---
  Result convToXml(std::vector<std::string>& lines) const;
  // Reads without resetting first; a malformed element is skipped, except an "ins"
  // or "partAssgn" without a readable "ch" attribute, which stops the reading.
  Result parseXml(const std::vector<tXmlElement>& children);

  // Fields, named by their project-XML keys; part numbers 8-15, 16 none.
  std::array<u8, kChannels> recommendPartHard;
  std::array<u8, kChannels> recommendPartSoft;
  std::array<bool, kChannels> enable;
  // Copy of the song's block: varPart, insertion assignments ("InsAssgn"), multi flags.
  tEffectPart effectPart;
  // Matches: song insertion number (source) in the low byte, style number (target) high.
  std::vector<u16> ins;
  std::array<std::vector<u8>, kChannels> partAssgn;

 private:
  static u8 matchSource(u16 match) { return static_cast<u8>(match & 0xFF); }
  static u8 matchTarget(u16 match) { return static_cast<u8>(match >> 8); }
  static u16 makeMatch(u8 source, u8 target) { return static_cast<u16>(source | (target << 8)); }
  // Number of channels whose part list holds the part.
  int countChannelsListing(u8 part) const;
};
