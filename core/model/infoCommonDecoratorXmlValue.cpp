/*
 * Reads and writes the text values of the song XML: attribute numbers, names that carry numbers,
 * and lines of the form "tick:value". The readers cut the text at its separators and pass the
 * pieces to convXmlDecimal or a name table. Line readers clear their list first; a line with a
 * missing separator ends them with false and keeps the records read so far, while a line with a
 * negative tick is only skipped. The writers produce the matching lines, indented by two spaces
 * and closed by a newline.
 */
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/XmlFormatter.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// A fixed set of characters, so the result does not depend on the locale and bytes above 127 need
// no special care.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int clampToInt(s64 value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Calls visit with each piece between separators and with the rest after the
// last one, empty pieces included, without holding them all at once.
template <typename Visit>
void forEachPiece(std::string_view text, char separator, Visit visit) {
  // "1,,3" gives "1", an empty piece and "3"; an empty text gives one empty piece. After a
  // trailing separator start equals the text size, which substr accepts.
  size_t start = 0;
  for (size_t at = text.find(separator); at != npos; at = text.find(separator, start)) {
    visit(text.substr(start, at - start));
    start = at + 1;
  }
  visit(text.substr(start));
}

// Position of the tick colon of a value line, or npos when the line has no
// tick (colon missing or first). A colon as the last character is the caller's
// decision.
size_t tickColon(std::string_view line) {
  const size_t colon = line.find(':');
  return colon == 0 ? npos : colon;
}

// Callers must rule out npos first: npos + 1 wraps to 0 and would match an empty text.
bool isLast(std::string_view text, size_t position) {
  return position + 1 == text.size();
}

// The cast makes the argument fit %llu whichever integer type u64 stands for on the platform.
unsigned long long tickOf(u64 time) {
  return static_cast<unsigned long long>(time);
}

}  // namespace

// Reads like atoi: leading blanks, one sign, then digits up to the first other character. "12abc"
// gives 12 and a text without digits gives 0, so callers cannot tell that apart from a real 0.
int infoCommonDecorator::convXmlDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Saturate once past the 32-bit range so that long digit runs cannot overflow.
  constexpr s64 kBeyond = s64{1} << 32;
  s64 magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits past the limit are consumed but no longer added. The last step starts below 2^32, so
    // the product stays far inside s64, and clampToInt then turns it into the nearest int limit.
    if (magnitude < kBeyond) magnitude = magnitude * 10 + (text[i] - '0');
  }
  return clampToInt(negative ? -magnitude : magnitude);
}

// A text without digits counts as 0 here and is accepted when the range includes 0. On false,
// value keeps its old content.
bool infoCommonDecorator::getNumInRangeFromXmlText(std::string_view text, int min, int max,
                                                   int& value) {
  const int number = convXmlDecimal(text);
  if (number < min || number > max) return false;
  value = number;
  return true;
}

// Stricter than the text version: a missing attribute or one that is not wholly a number fails
// even if 0 is in range.
bool infoCommonDecorator::getNumInRangeFromXmlAtri(std::string_view attr, std::string_view name,
                                                   int min, int max, int& value) {
  int number = 0;
  if (!getNumFromXmlAtri(attr, name, number) || number < min || number > max) return false;
  value = number;
  return true;
}

// Arguments are not checked against the format beyond what printf does, so their types must match
// it. A formatting error gives an empty string.
std::string infoCommonDecorator::formatXmlLine(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) return std::string();
  // The returned length leaves out the terminating zero, so 255 characters still fit in the buffer
  // and 256 do not.
  if (static_cast<size_t>(length) < sizeof small) return std::string(small, length);
  // Longer than the usual line: format again into a buffer of the full length.
  std::string line(static_cast<size_t>(length), '\0');
  // The first vsnprintf used up the argument list, so it has to be started afresh.
  va_start(args, format);
  // The extra byte is the string's own terminator position, where vsnprintf writes the zero that
  // already belongs there.
  std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);
  return line;
}

// Accepts a number only if it fills the whole text apart from blanks around it: " 12 " is read,
// "12x" and a lone "+" are not. Numbers too large for int are clamped, not refused.
bool infoCommonDecorator::readXmlNumber(std::string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i != text.size()) return false;
  value = convXmlDecimal(text);
  return true;
}

bool infoCommonDecorator::getNumFromXmlAtri(std::string_view attr, std::string_view name,
                                            int& value) {
  // Only the named attribute's own quoted number is read. The reader used to convert a text
  // without quotes whole and to take the first quotes anywhere, so a record element without
  // its number, or with another attribute, was read as record 0 or as that attribute's.
  if (name.empty()) return false;
  for (size_t at = attr.find(name); at != npos; at = attr.find(name, at + 1)) {
    // The name must stand at the start or after a blank: looking for id in grid="4" id="7" skips
    // the hit inside grid and reads 7.
    if (at > 0 && !isBlank(attr[at - 1])) continue;
    size_t i = at + name.size();
    while (i < attr.size() && isBlank(attr[i])) ++i;
    // A longer name that merely begins with the wanted one has no equals sign here, so the search
    // goes on.
    if (i == attr.size() || attr[i] != '=') continue;
    ++i;
    while (i < attr.size() && isBlank(attr[i])) ++i;
    // Once the name and its equals sign are found the search is over: a value without double
    // quotes fails instead of trying a later hit.
    if (i == attr.size() || attr[i] != '"') return false;
    const size_t close = attr.find('"', i + 1);
    if (close == npos) return false;
    return readXmlNumber(attr.substr(i + 1, close - i - 1), value);
  }
  return false;
}

// Needs at least three comma-separated pieces and ignores further ones: "0,112,5,9" gives 0, 112
// and 5. The outputs are written only on success.
bool infoCommonDecorator::getProFromXmlAtri(const std::string& text, int& msb, int& lsb,
                                            int& program) {
  int values[3] = {};
  size_t count = 0;
  forEachPiece(text, ',', [&](std::string_view piece) {
    // Pieces after the third are counted but not stored, which keeps the index inside values.
    if (count < 3) values[count] = convXmlDecimal(piece);
    ++count;
  });
  if (count < 3) return false;
  msb = values[0];
  lsb = values[1];
  program = values[2];
  return true;
}

// Splits the name from the octave at the first digit or minus sign, so neither part can be empty.
bool infoCommonDecorator::getNoteNoFromXmlAtri(const std::string& text, int& note) {
  const size_t octaveAt = text.find_first_of("-0123456789");
  if (octaveAt == 0 || octaveAt == npos) return false;
  const auto row = valueForName(noteName, std::string_view(text).substr(0, octaveAt));
  if (!row) return false;
  const s64 octave = convXmlDecimal(std::string_view(text).substr(octaveAt));
  // Row 0 with octave 3 gives 12 * 3 + 0 + 24 = 60, and octave -2 starts at 0. The sum is made in
  // 64 bits because the octave may be any int; the result is not limited to 0 to 127, so callers
  // check the range.
  note = clampToInt(12 * octave + static_cast<s64>(*row) + 24);
  return true;
}

// Undoes getNoteNoFromXmlAtri: 60 gives row 0 and octave 3. The division is done in int, so notes
// below 24 get negative octaves, such as 5 with octave -2.
std::string infoCommonDecorator::convNoteNoToXml(u8 note) {
  return noteName[note % 12] + std::to_string(note / 12 - 2);
}

bool infoCommonDecorator::getBarLineFromXmlAtri(const std::string& text, std::vector<u64>& ticks) {
  ticks.clear();
  forEachPiece(text, ',', [&ticks](std::string_view piece) {
    const int tick = convXmlDecimal(piece);
    // Negative ticks are dropped without an error, since the list holds unsigned ticks.
    if (tick >= 0) ticks.push_back(static_cast<u64>(tick));
  });
  return true;
}

// Reads lines such as "1920:3,4" as tick, numerator and denominator.
bool infoCommonDecorator::getTsFromXmlAtri(const std::vector<std::string>& lines,
                                           std::vector<tTS>& list) {
  list.clear();
  for (const std::string& text : lines) {
    const std::string_view line(text);
    const size_t colon = tickColon(line);
    if (colon == npos || isLast(line, colon)) return false;
    const size_t comma = line.find(',', colon + 1);
    if (comma == npos || isLast(line, comma)) return false;
    const int tick = convXmlDecimal(line.substr(0, colon));
    const int numerator = convXmlDecimal(line.substr(colon + 1, comma - colon - 1));
    const int denominator = convXmlDecimal(line.substr(comma + 1));
    // The range is checked before the casts, as a numerator of 260 would otherwise become 4. A
    // line that fails is left out and the reading goes on.
    if (tick < 0 || numerator < 1 || numerator > 255 || denominator < 0 || denominator > 255) {
      continue;
    }
    list.push_back(
        {static_cast<u64>(tick), static_cast<u8>(numerator), static_cast<u8>(denominator)});
  }
  return true;
}

// Each line holds a tick, then root, type, bass root and bass type. A type word that is not in
// chordTypeName becomes kChordTypeNone, so an unknown word does not lose the chord.
bool infoCommonDecorator::getChordFromXmlAtri(const std::vector<std::string>& lines,
                                              std::vector<tChord>& list) {
  list.clear();
  auto chordType = [](std::string_view word) {
    const auto row = valueForName(chordTypeName, word);
    return row ? static_cast<u8>(*row) : kChordTypeNone;
  };
  for (const std::string& text : lines) {
    const std::string_view line(text);
    const size_t colon = tickColon(line);
    if (colon == npos || isLast(line, colon)) return false;
    const size_t comma1 = line.find(',', colon + 1);
    if (comma1 == npos || isLast(line, comma1)) return false;
    const size_t comma2 = line.find(',', comma1 + 1);
    if (comma2 == npos || isLast(line, comma2)) return false;
    const size_t comma3 = line.find(',', comma2 + 1);
    // The last field needs at least one character, but an empty field between two separators gets
    // past these tests and is left to the name lookups.
    if (comma3 == npos || isLast(line, comma3)) return false;
    const int tick = convXmlDecimal(line.substr(0, colon));
    if (tick < 0) continue;
    tChord chord;
    chord.time = static_cast<u64>(tick);
    chord.root = convPvChord(line.substr(colon + 1, comma1 - colon - 1));
    chord.type = chordType(line.substr(comma1 + 1, comma2 - comma1 - 1));
    chord.bassRoot = convPvChord(line.substr(comma2 + 1, comma3 - comma2 - 1));
    chord.bassType = chordType(line.substr(comma3 + 1));
    list.push_back(chord);
  }
  return true;
}

bool infoCommonDecorator::getKsFromXmlAtri(const std::vector<std::string>& lines,
                                           std::vector<tKS>& list) {
  list.clear();
  for (const std::string& text : lines) {
    const std::string_view line(text);
    const size_t colon = tickColon(line);
    if (colon == npos || isLast(line, colon)) return false;
    const int tick = convXmlDecimal(line.substr(0, colon));
    if (tick < 0) continue;
    // A word no row holds (such as "-") reads as C major.
    const size_t row = valueForName(keyName, line.substr(colon + 1)).value_or(0);
    // The table holds twelve keys per mode, so row 14 is split into key 2 and mode 1.
    list.push_back({static_cast<u64>(tick), static_cast<u8>(row % 12), static_cast<u8>(row / 12)});
  }
  return true;
}

bool infoCommonDecorator::getTempoFromXmlAtri(const std::vector<std::string>& lines,
                                              std::vector<tTempo>& list) {
  list.clear();
  for (const std::string& text : lines) {
    const std::string_view line(text);
    const size_t colon = tickColon(line);
    if (colon == npos || isLast(line, colon)) return false;
    const int tick = convXmlDecimal(line.substr(0, colon));
    if (tick < 0) continue;
    int bpm = convXmlDecimal(line.substr(colon + 1));
    // Also keeps the division below from dividing by 0.
    if (bpm <= 0) bpm = 120;
    // Stores microseconds per quarter note, rounded to the nearest: 120 gives 500000 and 130 gives
    // 461538.
    list.push_back({static_cast<u64>(tick), static_cast<u64>(60000000.0 / bpm + 0.5)});
  }
  return true;
}

bool infoCommonDecorator::getAllMarkerFromXmlAtri(const std::vector<std::string>& lines,
                                                  std::vector<tAllMarker>& list) {
  list.clear();
  for (const std::string& text : lines) {
    const std::string_view line(text);
    // A colon as the last character is an empty marker text.
    const size_t colon = tickColon(line);
    if (colon == npos) return false;
    const int tick = convXmlDecimal(line.substr(0, colon));
    if (tick < 0) continue;
    // Only the first colon separates, so "0:Verse: 1" keeps the marker text "Verse: 1".
    list.push_back({static_cast<u64>(tick), XmlFormatter::unescapeXmlLine(line.substr(colon + 1))});
  }
  return true;
}

// Splits a name into prefix, number and parameter: with a three-character prefix, "Abc2-Type"
// gives 2 and "Type". An empty prefix is refused.
bool infoCommonDecorator::getInsEffectFromXmlAtri(const std::string& name,
                                                  const std::string& prefix, int& number,
                                                  std::string& parameter) {
  // The prefix characters are skipped, not compared.
  const size_t start = prefix.size();
  if (start == 0 || name.size() <= start + 1) return false;
  // The search starts one character late, so the number has at least one character and a leading
  // minus sign is not taken for the separator.
  const size_t dash = name.find('-', start + 1);
  if (dash == npos || isLast(name, dash)) return false;
  number = convXmlDecimal(std::string_view(name).substr(start, dash - start));
  parameter = name.substr(dash + 1);
  return true;
}

// "TqDrumInst1-36-Level" gives 1, 36 and "Level". Dashes after the second belong to the parameter.
bool infoCommonDecorator::getDrumInstFromXmlAtri(const std::string& name, int& first, int& second,
                                                 std::string& parameter) {
  // The 10 characters of "TqDrumInst" are skipped, not compared.
  constexpr size_t kStart = 10;
  if (name.size() < kStart + 2) return false;
  const size_t dash1 = name.find('-', kStart);
  if (dash1 == npos || dash1 == kStart || isLast(name, dash1)) return false;
  const size_t dash2 = name.find('-', dash1 + 1);
  if (dash2 == npos || isLast(name, dash2)) return false;
  const std::string_view view(name);
  first = convXmlDecimal(view.substr(kStart, dash1 - kStart));
  second = convXmlDecimal(view.substr(dash1 + 1, dash2 - dash1 - 1));
  parameter = name.substr(dash2 + 1);
  return true;
}

// Splits at the first separator and needs text on both sides. With a comma, "3,4,5" gives 3 and 4,
// because the number conversion stops at the next comma.
bool infoCommonDecorator::get2ValumeFromXmlAtri(const std::string& text, char separator, int& first,
                                                int& second) {
  const size_t at = text.find(separator);
  if (at == 0 || at == npos || isLast(text, at)) return false;
  first = convXmlDecimal(std::string_view(text).substr(0, at));
  second = convXmlDecimal(std::string_view(text).substr(at + 1));
  return true;
}

bool infoCommonDecorator::getValAndStrFromXmlAtri(const std::string& text, char separator,
                                                  int& value, std::string& rest) {
  const size_t at = text.find(separator);
  if (at == 0 || at == npos || isLast(text, at)) return false;
  value = convXmlDecimal(std::string_view(text).substr(0, at));
  // Later separators stay in the text: "5:a:b" split at the colon gives 5 and "a:b".
  rest = text.substr(at + 1);
  return true;
}

// Cuts at the first three separators: "a,,c,d,e" gives "a", an empty string, "c" and "d,e". The
// first and last parts must not be empty, the middle ones may be.
bool infoCommonDecorator::get4StringFromXmlAtri(const std::string& text, char separator,
                                                std::string& s1, std::string& s2, std::string& s3,
                                                std::string& s4) {
  const size_t p1 = text.find(separator);
  if (p1 == 0 || p1 == npos || isLast(text, p1)) return false;
  const size_t p2 = text.find(separator, p1 + 1);
  if (p2 == npos || isLast(text, p2)) return false;
  const size_t p3 = text.find(separator, p2 + 1);
  if (p3 == npos || isLast(text, p3)) return false;
  // Nothing is written until all three separators are found. The text must not be the same string
  // as s1, s2 or s3, because the later cuts still read it.
  s1 = text.substr(0, p1);
  s2 = text.substr(p1 + 1, p2 - p1 - 1);
  s3 = text.substr(p2 + 1, p3 - p2 - 1);
  s4 = text.substr(p3 + 1);
  return true;
}

// Puts all ticks on one line, such as "  0,1920,3840". An empty list gives an empty string, not a
// blank line.
std::string infoCommonDecorator::convBarLineToXmlLine(const std::vector<u64>& ticks) {
  if (ticks.empty()) return std::string();
  std::string line = "  ";
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (i != 0) line += ',';
    line += std::to_string(ticks[i]);
  }
  line += '\n';
  return line;
}

std::string infoCommonDecorator::convTsToXmlLine(const tTS& ts) {
  return formatXmlLine("  %llu:%d,%d\n", tickOf(ts.time), ts.numerator, ts.denominator);
}

// The part after the colon comes from convChordToXml; this adds only the tick and the line frame.
std::string infoCommonDecorator::convChordToXmlLine(const tChord& chord) {
  std::string text;
  convChordToXml(chord, text);
  return formatXmlLine("  %llu:%s\n", tickOf(chord.time), text.c_str());
}

std::string infoCommonDecorator::convKsToXmlLine(const tKS& ks) {
  // Joins what getKsFromXmlAtri splits: mode 1 and key 2 give row 14.
  const unsigned row = ks.mode * 12u + ks.key;
  // A temporary string lives until the full expression ends, so the pointer stays valid during the
  // call.
  return formatXmlLine("  %llu:%s\n", tickOf(ks.time), nameForValue(keyName, row).c_str());
}

// Writes whole beats per minute, so a tempo in between changes on the way through XML: 470000 is
// written as 128 and reads back as 468750.
std::string infoCommonDecorator::convTempoToXmlLine(const tTempo& tempo) {
  // A tempo of 0 has no beats per minute; 0 reads back as the 120 BPM default.
  const int bpm = tempo.tempo == 0 ? 0 : static_cast<int>(60000000.0 / tempo.tempo + 0.5);
  return formatXmlLine("  %llu:%d\n", tickOf(tempo.time), bpm);
}

// The text is escaped here and restored by unescapeXmlLine in getAllMarkerFromXmlAtri, so the two
// must stay a pair.
std::string infoCommonDecorator::convMarkerToXmlLine(const tAllMarker& marker) {
  // Built without a length limit: the text comes from the song and is kept whole.
  return "  " + std::to_string(marker.time) + ":" + XmlFormatter::escapeXmlLine(marker.text) + "\n";
}
