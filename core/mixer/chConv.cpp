/*
 * Keeps the proposal of which part each channel should play, together with the insertion effects
 * that go with it. initChPartConv clears the table and takes over the effect assignments of the
 * set-up state; it has to run before makeChConvByAtri, which looks at them to choose between a
 * hard and a soft recommendation. updateAsgnPart and asginInsertionPart then derive part lists and
 * insertion renumbering from a style's sections, and the query methods combine these tables.
 * convToXml and parseXml carry the whole table to and from project text.
 */
#include "core/mixer/chConv.h"

#include <algorithm>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/project/CFabricateSec.h"
#include "core/project/XmlNodes.h"

namespace {

constexpr const char* kChConvElement = "chConv";
constexpr const char* kHard = "recommendPartHard";
constexpr const char* kSoft = "recommendPartSoft";
constexpr const char* kEnable = "enable";
constexpr const char* kVarPart = "varPart";
constexpr const char* kInsAssgn = "InsAssgn";
constexpr const char* kMulti = "multi";
constexpr const char* kIns = "ins";
constexpr const char* kPartAssgn = "partAssgn";

// The two failures parseXml can return, one for each element that needs a "ch" attribute.
constexpr Result kInsWithoutChannel = 0x80000001;
constexpr Result kPartAssgnWithoutChannel = 0x80000002;

bool isChannel(u8 ch) {
  return ch < chConv::kChannels;
}

// Assignments are packed as in the set-up state: 0x0502 means insertion 2 on channel 5.
u8 insNumberOf(u16 assignment) {
  return static_cast<u8>(assignment & 0xFF);
}
u8 insChannelOf(u16 assignment) {
  return static_cast<u8>(assignment >> 8);
}

// "N-name" with N a channel and name one of the part names 0-15; false otherwise.
bool readRecommendation(const std::string& text, u8& ch, u8& part) {
  int number = 0;
  std::string name;
  if (!infoCommonDecorator::getValAndStrFromXmlAtri(text, '-', number, name)) return false;
  const auto row = valueForName(partName, name);
  // The outputs are written only after number and name have both passed, so a refused text leaves
  // them alone.
  if (number < 0 || number >= chConv::kChannels || !row || *row >= chConv::kNoPart) return false;
  ch = static_cast<u8>(number);
  part = static_cast<u8>(*row);
  return true;
}

}  // namespace

chConv::chConv() {
  init();
}

u8 chConv::getRecommendPart(u8 ch, bool hardOnly) const {
  if (!isChannel(ch)) return kNoPart;
  // A hard recommendation wins over a soft one. With hardOnly the hard entry is returned even if
  // it is kNoPart, so the soft table is never consulted.
  if (hardOnly || recommendPartHard[ch] != kNoPart) return recommendPartHard[ch];
  return recommendPartSoft[ch];
}

u8 chConv::getRecommendPartForSmallQlf(u8 ch) const {
  if (!isChannel(ch)) return kNoPart;
  const u8 soft = recommendPartSoft[ch];
  // Here the soft choice comes first, except for the rhythm parts 8 and 9 or no choice at all.
  // Soft 10 with hard 14 gives 10, but soft 9 with hard 14 gives 14.
  if (soft == 8 || soft == 9 || soft == kNoPart) return recommendPartHard[ch];
  return soft;
}

u8 chConv::getMatchCh(u8 part, bool hardOnly) const {
  // The lowest matching channel wins. Both tables are checked channel by channel, so a soft match
  // on channel 2 is found before a hard one on channel 5.
  for (u8 ch = 0; ch < kChannels; ++ch) {
    if (recommendPartHard[ch] == part) return ch;
    if (!hardOnly && recommendPartSoft[ch] == part) return ch;
  }
  return kNone;
}

bool chConv::isEnable(u8 ch) const {
  return isChannel(ch) && enable[ch];
}

bool chConv::isAssigned(u8 ch) const {
  return isChannel(ch) && !partAssgn[ch].empty();
}

void chConv::getAsgnPart(u8 ch, std::vector<u8>& parts) const {
  // Emptied first, so an invalid channel gives an empty list instead of the caller's old content.
  parts.clear();
  if (isChannel(ch)) parts = partAssgn[ch];
}

bool chConv::isInsertionPart(u8 ch) const {
  // Above 15 "no channel" would otherwise equal the varPart meaning "none".
  if (!isChannel(ch)) return false;
  if (ch == effectPart.varPart) return true;
  return std::any_of(effectPart.insPart.begin(), effectPart.insPart.end(),
                     [ch](u16 assignment) { return insChannelOf(assignment) == ch; });
}

// Lists the insertion numbers in assignment order; one that was assigned twice to the channel
// appears twice.
void chConv::makeInsNoList(u8 ch, std::vector<int>& numbers) const {
  numbers.clear();
  for (u16 assignment : effectPart.insPart) {
    if (insChannelOf(assignment) == ch) numbers.push_back(insNumberOf(assignment));
  }
}

// A match leads from an insertion number of the song to its new number. If a source occurs more
// than once the first match counts, and updateNoConv changes that same one.
u8 chConv::getMatchAsFrom(u8 source) const {
  for (u16 match : ins) {
    if (matchSource(match) == source) return matchTarget(match);
  }
  return kNone;
}

u8 chConv::getMatchAsTo(u8 target) const {
  for (u16 match : ins) {
    if (matchTarget(match) == target) return matchSource(match);
  }
  return kNone;
}

bool chConv::isMultiPart(u8 ch) const {
  return isChannel(ch) && effectPart.multi[ch];
}

bool chConv::hasIndivAsgnForCh(u8 ch) const {
  return isChannel(ch) && partAssgn[ch].size() == 1;
}

bool chConv::hasIndivAsgnForPart(u8 part) const {
  return part != kNoPart && countChannelsListing(part) == 1;
}

// Counts channels, not entries: a part found twice in one channel's list still counts once.
int chConv::countChannelsListing(u8 part) const {
  return static_cast<int>(
      std::count_if(partAssgn.begin(), partAssgn.end(), [part](const auto& list) {
        return std::find(list.begin(), list.end(), part) != list.end();
      }));
}

// Accepts only a one-to-one assignment: the channel lists a single part and no other channel lists
// it. If channel 3 has {11} and channel 4 has {11, 12}, channel 3 is refused because part 11 is
// listed twice.
bool chConv::getValidAsgnForCh(u8 ch, u8& part) const {
  part = kNoPart;
  if (!hasIndivAsgnForCh(ch)) return false;
  const u8 only = partAssgn[ch].front();
  if (only == kNoPart || countChannelsListing(only) != 1) return false;
  part = only;
  return true;
}

// Follows the target back to its source, and from there to a channel that uses this insertion and
// has a one-to-one part. With the match 5 to 0, insertion 5 on channel 3 and part 11 on channel 3
// alone, target 0 is valid.
bool chConv::isValidInsNo(u8 target) const {
  if (effectPart.insPart.empty() || ins.empty()) return false;
  const u8 source = getMatchAsTo(target);
  // Without this test kNone would go on to be compared as if it were an insertion number.
  if (source == kNone) return false;
  return std::any_of(effectPart.insPart.begin(), effectPart.insPart.end(), [&](u16 assignment) {
    u8 part = kNoPart;
    return insNumberOf(assignment) == source && getValidAsgnForCh(insChannelOf(assignment), part) &&
           part < kNoPart;
  });
}

void chConv::setRecommendPart(u8 ch, u8 part, bool hard) {
  if (hard) {
    // The clearing below doesn't depend on this check, so even an invalid channel removes the part
    // from the soft table.
    if (isChannel(ch)) recommendPartHard[ch] = part;
    // A part recommended hard is no longer anyone's soft choice.
    for (u8& soft : recommendPartSoft) {
      if (soft == part) soft = kNoPart;
    }
    return;
  }
  // A part that some channel already has as hard can't become a soft choice. Other soft entries
  // aren't searched, so two channels may share a soft part.
  if (std::find(recommendPartHard.begin(), recommendPartHard.end(), part) !=
      recommendPartHard.end()) {
    return;
  }
  if (isChannel(ch)) recommendPartSoft[ch] = part;
}

void chConv::setEnable(u8 ch, bool on) {
  if (isChannel(ch)) enable[ch] = on;
}

void chConv::resetAsgnPart(u8 ch) {
  if (isChannel(ch)) partAssgn[ch].clear();
}

void chConv::addAsgnPart(u8 ch, u8 part) {
  if (!isChannel(ch)) return;
  std::vector<u8>& list = partAssgn[ch];
  // Each part is listed once and in rising order, so the list size is the number of different
  // parts, which hasIndivAsgnForCh relies on.
  if (std::find(list.begin(), list.end(), part) == list.end()) list.push_back(part);
  std::sort(list.begin(), list.end());
}

// Collects for each channel the parts it feeds in any section. A channel that plays part 11 in one
// section and 12 in another ends up with {11, 12} and so has no individual assignment.
Result chConv::updateAsgnPart(const CFabricateSec& style) {
  const int sectionCount = style.getSectionSize();
  for (u8 ch = 0; ch < kChannels; ++ch) {
    partAssgn[ch].clear();
    for (int section = 0; section < sectionCount; ++section) {
      // Sections can differ in track count, so the channel is checked before its part is asked
      // for.
      if (ch >= style.getTrkSize(section)) continue;
      const u8 part = style.getStylePart(section, ch);
      if (part != kNoPart) addAsgnPart(ch, part);
    }
  }
  return kOk;
}

Result chConv::asginInsertionPart(const CSetupData& setup, const CFabricateSec& style) {
  // Replaces the effect assignments held so far, since the search below must see those of the
  // given set-up.
  effectPart = setup.effectPart;
  const int sectionCount = style.getSectionSize();
  // New insertion numbers are handed out from 0 in channel order: if channel 2 uses insertion 7
  // and channel 5 uses insertion 3, the matches are 7 to 0 and 3 to 1.
  u8 nextTarget = 0;
  for (u8 ch = 0; ch < kChannels; ++ch) {
    if (recommendPartHard[ch] == kNone) continue;
    bool feedsPart = false;
    for (int section = 0; section < sectionCount && !feedsPart; ++section) {
      feedsPart = ch < style.getTrkSize(section) && style.getStylePart(section, ch) != kNoPart;
    }
    if (!feedsPart) continue;
    enable[ch] = true;
    // Only the first insertion of a channel gets a match; further ones on the same channel get no
    // new number.
    const auto first =
        std::find_if(effectPart.insPart.begin(), effectPart.insPart.end(),
                     [ch](u16 assignment) { return insChannelOf(assignment) == ch; });
    if (first != effectPart.insPart.end()) {
      // Matches are appended to the list, which only init empties as a whole.
      ins.push_back(makeMatch(insNumberOf(*first), nextTarget));
      ++nextTarget;
    }
  }
  return kOk;
}

Result chConv::initChPartConv(const CSetupData& setup) {
  // Must come first, because init also clears effectPart.
  init();
  effectPart = setup.effectPart;
  return kOk;
}

void chConv::init() {
  recommendPartHard.fill(kNoPart);
  recommendPartSoft.fill(kNoPart);
  enable.fill(false);
  effectPart = tEffectPart{};
  ins.clear();
  for (std::vector<u8>& list : partAssgn) list.clear();
}

void chConv::makeChConvByAtri(u8 ch, u8 role, u8& usedMask) {
  // The first role given to a channel stands; later calls for the same channel change nothing, not
  // even the mask.
  if (!isChannel(ch) || recommendPartHard[ch] != kNoPart || recommendPartSoft[ch] != kNoPart) {
    return;
  }
  // Each role hands out its parts in order, each part once, tracked by its mask bit.
  struct Choice {
    u8 part;
    u8 bit;
  };
  // The bit of a part is 1 << (part - 8), so part 11 has 0x08. The caller passes the same mask for
  // all channels of a song to keep a part from being given out twice.
  std::vector<Choice> choices;
  switch (role) {
    case 1:  // drum: channel 9 takes rhythm part 2, any other channel rhythm part 1
      choices = ch == 9 ? std::vector<Choice>{{9, 0x02}} : std::vector<Choice>{{8, 0x01}};
      break;
    case 3:  // pad
      choices = {{13, 0x20}};
      break;
    case 4:  // chord
    case 7:  // arpeggio
      // Chord and arpeggio share this pool: the first such channel gets part 11, the second part
      // 12 and a third nothing.
      choices = {{11, 0x08}, {12, 0x10}};
      break;
    case 6:  // bass
      choices = {{10, 0x04}};
      break;
    case 8:  // melody
      choices = {{14, 0x40}, {15, 0x80}};
      break;
    default:
      return;
  }
  const auto free = std::find_if(choices.begin(), choices.end(),
                                 [usedMask](const Choice& c) { return (usedMask & c.bit) == 0; });
  // With the pool used up, the channel keeps no recommendation and isn't enabled.
  if (free == choices.end()) return;
  // The part is marked as taken whichever table it goes to: hard for a channel with an insertion
  // or variation effect, soft for the rest.
  usedMask |= free->bit;
  (isInsertionPart(ch) ? recommendPartHard : recommendPartSoft)[ch] = free->part;
  // A pad is proposed without taking the channel in.
  if (role != 3) enable[ch] = true;
}

void chConv::eraseMatch(u8 source, u8 target) {
  // Removes a match only if source and target both fit; a source that leads elsewhere stays.
  const auto at = std::find(ins.begin(), ins.end(), makeMatch(source, target));
  if (at != ins.end()) ins.erase(at);
}

// Redirects a source to a new target, or adds the match if the source has none. Whether another
// source already leads to that target isn't checked.
void chConv::updateNoConv(u8 source, u8 target) {
  const u8 current = getMatchAsFrom(source);
  if (current == target) return;
  if (current == kNone) {
    ins.push_back(makeMatch(source, target));
    return;
  }
  for (u16& match : ins) {
    if (matchSource(match) == source) {
      match = makeMatch(source, target);
      return;
    }
  }
}

Result chConv::convToXml(std::vector<std::string>& lines) const {
  using ICD = infoCommonDecorator;
  lines.push_back(ICD::formatXmlLine("<%s>\n", kChConvElement));
  for (const auto& [name, table] :
       {std::pair{kHard, &recommendPartHard}, {kSoft, &recommendPartSoft}}) {
    for (int ch = 0; ch < kChannels; ++ch) {
      const u8 part = (*table)[ch];
      // Leaves out channels without a recommendation, which also keeps the index into partName
      // among the real parts.
      if (part >= kNoPart) continue;
      lines.push_back(
          ICD::formatXmlLine("  <%s>%d-%s</%s>\n", name, ch, partName[part].c_str(), name));
    }
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    if (enable[ch]) lines.push_back(ICD::formatXmlLine("  <%s>%d-OK</%s>\n", kEnable, ch, kEnable));
  }
  if (effectPart.varPart != kNone) {
    lines.push_back(ICD::formatXmlLine("  <%s>%d</%s>\n", kVarPart, effectPart.varPart, kVarPart));
  }
  for (u16 assignment : effectPart.insPart) {
    lines.push_back(ICD::formatXmlLine("  <%s>%d-%d</%s>\n", kInsAssgn, insNumberOf(assignment),
                                       insChannelOf(assignment), kInsAssgn));
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    if (effectPart.multi[ch])
      lines.push_back(ICD::formatXmlLine("  <%s>%d</%s>\n", kMulti, ch, kMulti));
  }
  for (u16 match : ins) {
    // The source goes into the attribute and the target into the text, the way parseXml expects
    // them.
    lines.push_back(ICD::formatXmlLine("  <%s ch=\"%d\">%d</%s>\n", kIns, matchSource(match),
                                       matchTarget(match), kIns));
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    for (u8 part : partAssgn[ch]) {
      lines.push_back(
          ICD::formatXmlLine("  <%s ch=\"%d\">%d</%s>\n", kPartAssgn, ch, part, kPartAssgn));
    }
  }
  lines.push_back(ICD::formatXmlLine("</%s>\n", kChConvElement));
  return kOk;
}

// Adds to the current state without clearing it, so a fresh table is needed for a result that
// mirrors the text. Malformed text skips its element, but a missing "ch" attribute ends the read
// with what came before already applied.
Result chConv::parseXml(const std::vector<tXmlElement>& children) {
  using ICD = infoCommonDecorator;
  for (const tXmlElement& element : children) {
    // The two elements with an attribute fail on an unreadable one before their text is looked at.
    int attrCh = 0;
    if (element.name == kIns && !ICD::getNumFromXmlAtri(element.attr, "ch", attrCh)) {
      return kInsWithoutChannel;
    }
    if (element.name == kPartAssgn && !ICD::getNumFromXmlAtri(element.attr, "ch", attrCh)) {
      return kPartAssgnWithoutChannel;
    }
    if (element.text.empty()) continue;
    const std::string& text = element.text.front();
    if (element.name == kHard || element.name == kSoft) {
      u8 ch = 0;
      u8 part = 0;
      if (!readRecommendation(text, ch, part)) continue;
      (element.name == kHard ? recommendPartHard : recommendPartSoft)[ch] = part;
    } else if (element.name == kEnable) {
      int ch = 0;
      std::string word;
      if (ICD::getValAndStrFromXmlAtri(text, '-', ch, word) && ch >= 0 && ch < kChannels) {
        // A word other than "OK" turns the channel off.
        enable[ch] = word == "OK";
      }
    } else if (element.name == kVarPart) {
      int ch = 0;
      if (ICD::getNumInRangeFromXmlText(text, 0, kChannels - 1, ch))
        effectPart.varPart = static_cast<u8>(ch);
    } else if (element.name == kInsAssgn) {
      int number = 0;
      int ch = 0;
      if (ICD::get2ValumeFromXmlAtri(text, '-', number, ch) && number >= 0 && number <= 255 &&
          ch >= 0 && ch < kChannels) {
        effectPart.insPart.push_back(static_cast<u16>(number | (ch << 8)));
      }
    } else if (element.name == kMulti) {
      int ch = 0;
      if (ICD::getNumInRangeFromXmlText(text, 0, kChannels - 1, ch)) effectPart.multi[ch] = true;
    } else if (element.name == kIns) {
      int target = 0;
      if (attrCh < 0 || attrCh > 255 || !ICD::getNumInRangeFromXmlText(text, 0, 255, target))
        continue;
      const u16 match = makeMatch(static_cast<u8>(attrCh), static_cast<u8>(target));
      // A match already present isn't added again, while the insertion assignments above are
      // appended as they come.
      if (std::find(ins.begin(), ins.end(), match) == ins.end()) ins.push_back(match);
    } else if (element.name == kPartAssgn) {
      int part = 0;
      if (attrCh < 0 || attrCh >= kChannels || !ICD::getNumInRangeFromXmlText(text, 0, 15, part))
        continue;
      // Parts are taken in the order of the text; since convToXml writes each list from front to
      // back, a written list comes back in the same order.
      partAssgn[attrCh].push_back(static_cast<u8>(part));
    }
  }
  return kOk;
}
