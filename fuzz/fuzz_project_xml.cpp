// Feeds arbitrary text to the project XML parser, every value reader, the record
// readers of the project (analysed song, analysis results, set-up state, mixers),
// inflate and Base64: none may crash, hang or allocate without bound, and the
// size Base64 text gives without decoding must be what decoding gives. A save measures
// its text without reading it: the measure must answer as the reading does and
// draw what it draws.
#include <cstdint>
#include <string>
#include <vector>
#include "core/mixer/CSetupData.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "core/project/XmlNodes.h"
#include "core/project/mixerChMngr.h"
static void walk(const std::vector<tXmlElement>& list) {
  for (const auto& e : list) {
    int v;
    std::string p;
    int a, b, c;
    infoCommonDecorator::getNumFromXmlAtri(e.attr, "no", v);
    infoCommonDecorator::getInsEffectFromXmlAtri(e.name, "TqIns", v, p);
    infoCommonDecorator::getDrumInstFromXmlAtri(e.name, a, b, p);
    std::vector<tTS> ts;
    std::vector<tKS> ks;
    std::vector<tTempo> tp;
    std::vector<tAllMarker> mk;
    std::vector<tChord> ch;
    std::vector<u64> bl;
    infoCommonDecorator::getTsFromXmlAtri(e.text, ts);
    infoCommonDecorator::getKsFromXmlAtri(e.text, ks);
    infoCommonDecorator::getTempoFromXmlAtri(e.text, tp);
    infoCommonDecorator::getAllMarkerFromXmlAtri(e.text, mk);
    infoCommonDecorator::getChordFromXmlAtri(e.text, ch);
    for (const auto& t : e.text) {
      infoCommonDecorator::getBarLineFromXmlAtri(t, bl);
      infoCommonDecorator::getProFromXmlAtri(t, a, b, c);
      infoCommonDecorator::getNoteNoFromXmlAtri(t, a);
      std::string s1, s2, s3, s4;
      infoCommonDecorator::get4StringFromXmlAtri(t, ',', s1, s2, s3, s4);
      infoCommonDecorator::get2ValumeFromXmlAtri(t, '/', a, b);
      infoCommonDecorator::getValAndStrFromXmlAtri(t, '-', a, p);
    }
    mixerChMngr m;
    m.parseXml(e);
    if (e.name == "smfInfo") {
      CInfoSmf song;
      song.parseXml(e.children);
    } else if (e.name == "anadInfo") {
      CAnadInfo results;
      results.parseXml(e.children);
    } else if (e.name == "InitialSetup") {
      CSetupData state(true);
      state.parseXml(e.children);
    } else if (e.name == "Mixer") {
      CFabricateSec style;
      mixerMngr mixers(style);
      mixers.parseXml(e.children);
    }
    walk(e.children);
  }
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  u64 measured = 0;
  const Result answer = XmlNodes::measureText(text, measured);
  XmlNodes nodes;
  {
    constexpr u64 kAll = ~u64{0};
    ReadBudget unbounded(kAll);
    if (nodes.remakeXmlNodesFromText(text) != answer || kAll - unbounded.remaining() != measured) {
      __builtin_trap();
    }
  }
  walk(nodes.nodes);
  u8 vol[8];
  nodes.checkStyleVolume(vol);
  XmlNodes copy(nodes);
  copy = nodes;
  std::vector<char> bytes(text.begin(), text.end());
  std::string out;
  infoCommonDecorator::decompress_string(bytes, out);
  std::vector<char> dec;
  infoCommonDecorator::base64_decode(text, dec);
  // Readers refuse a value by this size before they decode it: it must be the decoder's.
  if (infoCommonDecorator::base64_decoded_size(text) != dec.size()) __builtin_trap();
  return 0;
}
