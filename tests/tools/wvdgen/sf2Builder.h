/*
 * Assembles a complete SoundFont image in memory from samples, instruments and presets that the
 * caller puts into the Builder's public vectors. Bytes() flattens them into the format's record
 * tables, then wraps those in nested RIFF chunks. Records refer to each other by running index, so
 * vector order decides the numbers that the caller's generators must use for instruments and
 * samples. Nothing is validated, which lets a test describe odd files as well.
 */
#pragma once

// Writes small SoundFont 2 files in code for the converter's tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sf2test {

using Gen = std::pair<uint16_t, uint16_t>;  // generator number, amount

// The builder does not sort: the format wants a key range first and the instrument or sample
// generator last, so the caller must list them that way.
struct Zone {
  std::vector<Gen> gens;  // written in this order
};

struct Instrument {
  std::string name;
  std::vector<Zone> zones;
};

struct Preset {
  std::string name;
  uint16_t program = 0;
  uint16_t bank = 0;
  std::vector<Zone> zones;
};

struct Sample {
  std::string name;
  std::vector<int16_t> data;
  uint32_t loopStart = 0, loopEnd = 0;  // relative to the sample's first frame
  uint32_t rate = 44100;
  uint8_t pitch = 60;
  int8_t correction = 0;
  uint16_t link = 0;
  uint16_t type = 1;
};

// Packs a key or velocity range with the low end in the low byte: range(36, 60) gives 0x3C24.
inline uint16_t range(int lo, int hi) {
  return static_cast<uint16_t>(lo | hi << 8);
}
// Two's complement for signed amounts: s16(-1200) gives 0xFB50.
inline uint16_t s16(int v) {
  return static_cast<uint16_t>(static_cast<int16_t>(v));
}

class Builder {
 public:
  std::vector<Sample> samples;
  std::vector<Instrument> instruments;
  std::vector<Preset> presets;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> smpl, shdr, inst, ibag, igen, phdr, pbag, pgen;
    // Start of the current sample in the shared pool, in frames rather than bytes. It must also
    // advance over the padding: after a sample of 100 frames the next starts at 146.
    uint32_t frame = 0;
    for (const Sample& s : samples) {
      for (int16_t v : s.data) put16(smpl, static_cast<uint16_t>(v));
      for (int i = 0; i < 46; ++i) put16(smpl, 0);  // the customary silence after each sample
      name20(shdr, s.name);
      put32(shdr, frame);
      put32(shdr, frame + static_cast<uint32_t>(s.data.size()));
      put32(shdr, frame + s.loopStart);
      put32(shdr, frame + s.loopEnd);
      put32(shdr, s.rate);
      shdr.push_back(s.pitch);
      shdr.push_back(static_cast<uint8_t>(s.correction));
      put16(shdr, s.link);
      put16(shdr, s.type);
      frame += static_cast<uint32_t>(s.data.size()) + 46;
    }
    // The terminal record, 20 name bytes and 26 zeros, matches the 46 bytes of a real one.
    name20(shdr, "EOS");
    shdr.resize(shdr.size() + 26, 0);

    auto zones = [](const std::vector<Zone>& list, std::vector<uint8_t>& bag,
                    std::vector<uint8_t>& gen, uint16_t* bagCount, uint16_t* genCount) {
      for (const Zone& z : list) {
        // A bag stores the index of its first generator, so it is written before the count moves
        // on. Its end is the next bag's start; the modulator index stays 0 as none are written.
        put16(bag, *genCount);
        put16(bag, 0);
        ++*bagCount;
        for (const Gen& g : z.gens) {
          put16(gen, g.first);
          put16(gen, g.second);
          ++*genCount;
        }
      }
    };
    uint16_t bags = 0, gens = 0;
    for (const Instrument& i : instruments) {
      name20(inst, i.name);
      put16(inst, bags);
      zones(i.zones, ibag, igen, &bags, &gens);
    }
    name20(inst, "EOI");
    // The terminal entries hold the final counts, which close the last instrument and the last
    // zone.
    put16(inst, bags);
    put16(ibag, gens);
    put16(ibag, 0);
    put32(igen, 0);

    // Preset bags and generators have their own tables, so their indices restart at zero.
    bags = gens = 0;
    for (const Preset& p : presets) {
      name20(phdr, p.name);
      put16(phdr, p.program);
      put16(phdr, p.bank);
      put16(phdr, bags);
      phdr.resize(phdr.size() + 12, 0);
      zones(p.zones, pbag, pgen, &bags, &gens);
    }
    name20(phdr, "EOP");
    put16(phdr, 0);
    put16(phdr, 0);
    put16(phdr, bags);
    phdr.resize(phdr.size() + 12, 0);
    put16(pbag, gens);
    put16(pbag, 0);
    put32(pgen, 0);

    std::vector<uint8_t> info = list("INFO", {chunk("ifil", {2, 0, 1, 0})});
    std::vector<uint8_t> sdta = list("sdta", {chunk("smpl", smpl)});
    // The modulator chunks hold just one zeroed terminal record of 10 bytes each.
    std::vector<uint8_t> pdta =
        list("pdta",
             {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", std::vector<uint8_t>(10)),
              chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
              chunk("imod", std::vector<uint8_t>(10)), chunk("igen", igen), chunk("shdr", shdr)});
    std::vector<uint8_t> body = {'s', 'f', 'b', 'k'};
    for (const auto* part : {&info, &sdta, &pdta})
      body.insert(body.end(), part->begin(), part->end());
    return chunk("RIFF", body);
  }

 private:
  static void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
  }
  static void name20(std::vector<uint8_t>& out, const std::string& name) {
    // Cut to 19 characters so that a terminating zero always fits.
    std::string padded = name.substr(0, 19);
    padded.resize(20, '\0');
    out.insert(out.end(), padded.begin(), padded.end());
  }
  static std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(id, id + 4);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // Pads to an even length without counting the pad in the size: a 3-byte body takes 12 bytes
    // with its header, and the size field says 3.
    if (body.size() & 1) out.push_back(0);
    return out;
  }
  static std::vector<uint8_t> list(const char* type,
                                   const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> body(type, type + 4);
    for (const auto& p : parts) body.insert(body.end(), p.begin(), p.end());
    return chunk("LIST", body);
  }
};

}  // namespace sf2test
