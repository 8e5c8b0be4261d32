#pragma once

// The stateless utility class of the file model. It has no fields: callers build
// one on the stack, call the operations they need and drop it. The class is
// large, so its definitions are split by responsibility over several source
// files named infoCommonDecorator<Topic>.cpp; each group of declarations below
// names its file.

#include "core/model/result.h"
#include "core/model/tChord.h"
#include "core/model/types.h"
#include "core/project/masterRecords.h"

#include <string>
#include <string_view>
#include <vector>

class infoCommonDecorator {
 public:
  infoCommonDecorator() = default;
  ~infoCommonDecorator() = default;

  // --- Chord names and chord text (infoCommonDecoratorChordText.cpp) ---
  // Root text of a chord-root code: letter and accidental, "-" for no root.
  static Result convChordRootName(int root, std::string& out);
  // Appends (does not replace) the display name of a chord type; major shows nothing.
  static Result convChordTypeName(int type, std::string& out);
  // Display name such as C#m7/G; the bass is shown only when it differs from the root.
  static Result convChordName(const tChord& chord, std::string& out);
  // Project-file text "root,type,bassRoot,bassType", e.g. C#,min7,-,-.
  static void convChordToXml(const tChord& chord, std::string& out);
  // Root code spelled at the start of text; what follows the accidental is ignored.
  static u8 convPvChord(std::string_view text);
  // Section number 0-19 of an exact section name, kNoSection when none matches.
  static u8 convSectionNo(std::string_view name);

  // --- XML attribute value forms and readers (infoCommonDecoratorXmlValue.cpp) ---
  // Every number read from project XML goes through convXmlDecimal: leading white
  // space, an optional sign and the decimal digits up to the first other
  // character; no digits give 0. Values beyond 32 bits are clamped to the nearest
  // 32-bit limit. Readers return true when they read; on false a scalar reader
  // leaves its outputs unchanged and a list reader keeps the entries it appended
  // before the failing line. List readers empty their list first.
  static int convXmlDecimal(std::string_view text);
  // The decimal value of text when it lies in [min, max]; otherwise false with
  // value unchanged. For numbers that size lists (tracks, bars, slots, cells).
  static bool getNumInRangeFromXmlText(std::string_view text, int min, int max, int& value);
  // Attribute number, accepted only when it lies in [min, max]; otherwise false
  // with value unchanged.
  static bool getNumInRangeFromXmlAtri(const std::string& attr, const std::string& name, int min,
                                       int max, int& value);
  // One XML line formatted like printf, without any length limit.
  static std::string formatXmlLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Attribute number: name="12" anywhere in the attribute text. Empty quotes
  // fail; a text without any double quote converts as a whole.
  static bool getNumFromXmlAtri(const std::string& attr, const std::string& name, int& value);
  // Program triple "msb,lsb,program"; further pieces are ignored.
  static bool getProFromXmlAtri(const std::string& text, int& msb, int& lsb, int& program);
  // Note name with octave, C-2 = 0, C3 = 60, G8 = 127.
  static bool getNoteNoFromXmlAtri(const std::string& text, int& note);
  static std::string convNoteNoToXml(u8 note);
  // Bar-line list "0,1920,3840"; negative pieces are skipped. Always true.
  static bool getBarLineFromXmlAtri(const std::string& text, std::vector<u64>& ticks);
  // Value lines "tick:values", one record each.
  static bool getTsFromXmlAtri(const std::vector<std::string>& lines, std::vector<tTS>& list);
  static bool getChordFromXmlAtri(const std::vector<std::string>& lines, std::vector<tChord>& list);
  static bool getKsFromXmlAtri(const std::vector<std::string>& lines, std::vector<tKS>& list);
  static bool getTempoFromXmlAtri(const std::vector<std::string>& lines, std::vector<tTempo>& list);
  static bool getAllMarkerFromXmlAtri(const std::vector<std::string>& lines,
                                      std::vector<tAllMarker>& list);
  // Values inside element names: "TqIns2-Param" and "TqDrumInst1-36-Level".
  static bool getInsEffectFromXmlAtri(const std::string& name, const std::string& prefix,
                                      int& number, std::string& parameter);
  static bool getDrumInstFromXmlAtri(const std::string& name, int& first, int& second,
                                     std::string& parameter);
  // "4/4", "1=2", "1-2", "1, 2": two numbers around the first separator.
  static bool get2ValumeFromXmlAtri(const std::string& text, char separator, int& first,
                                    int& second);
  // "3-OK": a number before the first separator and the whole rest after it.
  static bool getValAndStrFromXmlAtri(const std::string& text, char separator, int& value,
                                      std::string& rest);
  // "a,b,c,d": four texts around the first three separators.
  static bool get4StringFromXmlAtri(const std::string& text, char separator, std::string& s1,
                                    std::string& s2, std::string& s3, std::string& s4);

  // Value lines of the master record's lists, each with two leading blanks and
  // its line end: "  0,1920,3840\n", "  0:4,4\n", "  0:C,Maj,-,-\n",
  // "  480:A min\n", "  0:120\n" and the escaped marker line "  960:text\n".
  static std::string convBarLineToXmlLine(const std::vector<u64>& ticks);
  static std::string convTsToXmlLine(const tTS& ts);
  static std::string convChordToXmlLine(const tChord& chord);
  static std::string convKsToXmlLine(const tKS& ks);
  static std::string convTempoToXmlLine(const tTempo& tempo);
  static std::string convMarkerToXmlLine(const tAllMarker& marker);

  // --- Base64 and compressed strings (infoCommonDecoratorBase64.cpp) ---
  // Base64 (standard alphabet, "=" padding, no line breaks); the output is replaced.
  static void base64_encode(const std::vector<char>& bytes, std::string& text);
  // Decoding ends at the first "=" or other character outside the alphabet.
  static void base64_decode(const std::string& text, std::vector<char>& bytes);
  // zlib stream (default level) of text appended to bytes. Returns 0 when the
  // stream is complete, else the zlib error and bytes as they were.
  static int compress_string(const std::string& text, std::vector<char>& bytes);
  // Inflated zlib stream appended to text. Returns 0 only when the stream ended
  // and checked; a damaged, truncated or foreign stream, or one that inflates
  // past kMaxInflatedSize, returns the zlib error and leaves text as it was.
  static int decompress_string(const std::vector<char>& bytes, std::string& text);
  // Bound on inflated text, so a crafted file cannot exhaust memory.
  static constexpr size_t kMaxInflatedSize = size_t{256} << 20;
};
