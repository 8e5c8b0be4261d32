#include "tools/wvdgen/sf2Convert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "synth/tg/drvLfo.h"
#include "synth/voice/svtgCmn.h"

namespace {

using wsyn::sopw::svtg::CSvtgCmn;

constexpr double kRate = 44100.0;
// A flat first decay lasts 0x80000 EG counts at the decay step, which sweeps
// 1,044,480 counts in the decay table's duration.
constexpr double kFlatShare = 524288.0 / 1044480.0;
constexpr uint8_t kDrumNote = 60;       // drum notes sound at this note
constexpr int32_t kOpenFilter = 13500;  // SoundFont cutoff at and above which no filter acts
constexpr uint8_t kSlowRelease = 16;    // release while the damper is down
// Every voice 15.75 dB down (0.375 dB steps): the effect unit raises the main pair
// by 12 dB before the output clip, and a full-scale sample at full velocity and
// volume would clip alone. This keeps a sixteen-channel fortissimo under full scale
// and puts a lone note where the SoundFont's players put it at their default gain.
constexpr uint8_t kHeadroom = 42;
constexpr const char* kNumbersRunOut = "the SoundFont needs more records than an image can number";
constexpr uint8_t kNormalMsbs[] = {0,   8,   64,  96,  97,  98,  99,  100, 101, 102, 103,
                                   104, 105, 106, 107, 108, 109, 110, 111, 119, 121};
constexpr uint8_t kKitMsbs[] = {127, 126, 120, 118};
// Drum set-up of every kit note: the through values at full level, with the
// high-pass cutoff and the last two values (the filter's velocity sensitivity
// among them) at their neutral 64 so a note's filter does not follow velocity.
constexpr uint8_t kSetupBase[24] = {64, 64, 127, 0,  64, 64, 64, 127, 0,  0,  1,  64,
                                    64, 64, 64,  64, 64, 64, 12, 54,  64, 64, 64, 64};

uint8_t nearest(const std::array<float, 128>& cycles, double samples, double share) {
  const double target = std::max(samples, 1.0);
  uint8_t best = 0;
  double bestDistance = 1e300;
  for (int r = 0; r < 128; ++r) {
    const double d = std::fabs(std::log(cycles[r] * share / target));
    if (d <= bestDistance) {  // ties go to the faster rate
      bestDistance = d;
      best = static_cast<uint8_t>(r);
    }
  }
  return best;
}

// Generator values of a zone after its global zone, with the SoundFont defaults.
struct Gens {
  std::array<int32_t, kGenCount> v{};
  Gens() {
    for (int g :
         {kGenDelayVolEnv, kGenAttackVolEnv, kGenHoldVolEnv, kGenDecayVolEnv, kGenReleaseVolEnv,
          kGenDelayModEnv, kGenAttackModEnv, kGenDecayModEnv, kGenReleaseModEnv, kGenDelayVibLfo})
      v[g] = -12000;
    v[kGenInitialFilterFc] = kOpenFilter;
    v[kGenKeyRange] = v[kGenVelRange] = 0x7F00;
    v[kGenScaleTuning] = 100;
    v[kGenRootKey] = -1;
    v[kGenSampleId] = v[kGenInstrument] = -1;
  }
  // A preset zone's generators add to its instruments': they start from zero.
  static Gens Additive() {
    Gens g;
    for (int k : {kGenDelayVolEnv, kGenAttackVolEnv, kGenHoldVolEnv, kGenDecayVolEnv,
                  kGenReleaseVolEnv, kGenScaleTuning, kGenDelayModEnv, kGenAttackModEnv,
                  kGenDecayModEnv, kGenReleaseModEnv, kGenDelayVibLfo, kGenInitialFilterFc})
      g.v[k] = 0;
    return g;
  }
  int Lo(int g) const { return v[g] & 0xFF; }
  int Hi(int g) const { return (v[g] >> 8) & 0xFF; }
};

using GenList = std::vector<Sf2Generator>;

void apply(const GenList& list, size_t first, size_t last, Gens* g) {
  for (size_t i = first; i < last && i < list.size(); ++i) {
    const Sf2Generator& gen = list[i];
    if (gen.op >= kGenCount) continue;
    const bool unsignedAmount = gen.op == kGenKeyRange || gen.op == kGenVelRange ||
                                gen.op == kGenInstrument || gen.op == kGenSampleId;
    g->v[gen.op] = unsignedAmount ? gen.amount : static_cast<int16_t>(gen.amount);
  }
}

// The zones of an entry: its global zone (if any) folded into each local zone
// that ends in the terminal generator (instrument or sample).
template <typename Entry>
std::vector<Gens> zonesOf(const std::vector<Entry>& entries, size_t e,
                          const std::vector<Sf2Zone>& zones, const GenList& gens, int terminal) {
  std::vector<Gens> out;
  if (e + 1 >= entries.size()) return out;
  const size_t first = entries[e].firstZone, last = entries[e + 1].firstZone;
  Gens global = terminal == kGenInstrument ? Gens::Additive() : Gens();
  for (size_t z = first; z < last && z + 1 < zones.size(); ++z) {
    const size_t g0 = zones[z].firstGenerator, g1 = zones[z + 1].firstGenerator;
    const bool ends = g1 > g0 && gens[g1 - 1].op == terminal;
    if (!ends) {
      if (z == first) apply(gens, g0, g1, &global);
      continue;
    }
    Gens zone = global;
    apply(gens, g0, g1, &zone);
    out.push_back(zone);
  }
  return out;
}

int8_t clamp7(long v) {
  return static_cast<int8_t>(std::clamp<long>(v, -64, 63));
}

uint8_t pan127(int32_t pan) {
  return static_cast<uint8_t>(std::clamp<long>(64 + std::lround(pan * 63.0 / 500.0), 1, 127));
}

uint8_t attenuation(int32_t centibels) {
  return static_cast<uint8_t>(std::clamp<long>(std::lround(centibels / 3.75), 0, 255));
}

// SoundFonts of the General MIDI kind are voiced for players that take the
// initial attenuation at 0.4 of its stated centibels; read literally, heavily
// attenuated instruments (pianos, hi-hats) fall several dB behind the rest.
uint8_t initialAttenuation(int32_t centibels) {
  return attenuation(static_cast<int32_t>(std::lround(std::clamp(centibels, 0, 1440) * 0.4)));
}

double seconds(int32_t timecents) {
  return std::pow(2.0, std::clamp(timecents, -12000, 8000) / 1200.0);
}

// One instrument zone, ready to become a bank and its wave record(s).
struct Region {
  Gens gens;  // instrument zone with the preset zone's additions
  uint32_t sample = 0;
  int32_t rightSample = -1;  // the second channel of a stereo pair
  bool consumed = false;
  int keyLo, keyHi, velLo, velHi;  // velocity indices
};

bool overlaps(const Region& a, const Region& b) {
  return a.keyLo <= b.keyHi && b.keyLo <= a.keyHi && a.velLo <= b.velHi && b.velLo <= a.velHi;
}

// The first filter of the filter block. The voice generator's cutoff c cents
// gives a state-variable coefficient of 2^(c / 1200 - 16), about 2 pi fc / 44100,
// so a SoundFont cutoff (cents above 8.176 Hz) moves up by kCutoffShift.
constexpr int kCutoffShift = 7505;
constexpr int kFilterAt = 0x2C;

// Damping of the voice generator's filter at resonance R: (64 - (R mod 32)) / (32 x 2^(R / 32)).
double damping(int r) {
  return (64 - (r & 31)) / (32.0 * (1 << (r >> 5)));
}

// The resonance whose damping comes nearest the SoundFont's peak: sqrt 2 (no peak)
// lowered by the peak's height.
uint8_t resonanceFor(int32_t centibels) {
  const double target = std::sqrt(2.0) * std::pow(10.0, -std::clamp(centibels, 0, 960) / 200.0);
  int best = 16;
  for (int r = 16; r <= 140; ++r)
    if (std::fabs(damping(r) - target) < std::fabs(damping(best) - target)) best = r;
  return static_cast<uint8_t>(best);
}

// The voice generator holds a filter's cutoff under a ceiling that grows with its
// resonance: about 5 kHz (this SoundFont cutoff) at the flat setting, about 7.3 kHz
// from resonance 32 on, the open filter's setting. A zone that opens past the flat
// ceiling (bright drums: hi-hats, triangles) takes at least resonance 32: a slight
// peak, but several dB of its brightness back.
constexpr int32_t kFlatFilterCeiling = 11076;
constexpr uint8_t kOpenResonance = 32;

// A decay-table rate that sweeps `cents` in about `s` seconds.
uint8_t sweepRate(double s, int32_t cents) {
  if (cents == 0) return 127;
  const double share = std::abs(cents) * 65536.0 / 1200.0 / 1044480.0;
  return std::max<uint8_t>(nearest(CSvtgCmn::kDecayCycles, s * kRate, share), 1);
}

// The modulation envelope's attack follows the SoundFont's convex curve: share x
// of it reaches depth x (1 + 40/96 log10 x), nothing before x = 10^-2.4, half the
// depth by x = 0.063. Drawn as a straight line in cents, a slow sweep (program
// 119's) stays far below its filter's opening for most of its notes.
double attackCents(int32_t depth, double x) {
  return x <= 0 ? 0 : depth * std::max(0.0, 1.0 + 40.0 / 96.0 * std::log10(x));
}

// The attack as the envelope can draw it: from a start level (0 after a delay,
// which holds the start level) straight to a knee on the curve and on to the
// depth, with the start and the knee where the worst distance to the curve is least.
struct AttackShape {
  int32_t start, knee;
  double kneeShare;
};

AttackShape attackShapeFor(int32_t depth, bool delayed) {
  double curve[65];
  for (int i = 0; i <= 64; ++i) curve[i] = attackCents(depth, i / 64.0);
  AttackShape best{0, depth, 0.5};
  double bestError = 1e300;
  for (int j = 0; j <= (delayed ? 0 : 16); ++j) {
    const double start = depth * j / 32.0;
    for (int k = 1; k <= 32; ++k) {
      double error = 0;
      for (int i = 1; i < 64; ++i) {
        const double line = i <= k ? start + (curve[k] - start) * i / k
                                   : curve[k] + (depth - curve[k]) * (i - k) / (64.0 - k);
        error = std::max(error, std::fabs(line - curve[i]));
      }
      if (error < bestError) {
        bestError = error;
        best = {static_cast<int32_t>(std::lround(start)),
                static_cast<int32_t>(std::lround(curve[k])), k / 64.0};
      }
    }
  }
  return best;
}

// The modulation envelope in the three-segment form of the pitch and cutoff
// envelopes: delay as the hold, the attack in two segments to the depth, the
// decay to the sustain, the release back to 0.
struct ModEnvelope {
  uint16_t hold;  // 10 ms units
  int32_t start, knee, depth, sustain;
  uint8_t attack1, attack2, decay, release;
};

ModEnvelope modEnvelopeFor(const Gens& g, int32_t depth) {
  const auto& v = g.v;
  ModEnvelope e{};
  e.hold = static_cast<uint16_t>(
      std::clamp<long>(std::lround(seconds(v[kGenDelayModEnv]) * 100), 0, 1000));
  e.depth = depth;
  e.sustain = depth * (1000 - std::clamp(v[kGenSustainModEnv], 0, 1000)) / 1000;
  const double attack = seconds(v[kGenAttackModEnv]);
  const AttackShape shape = attackShapeFor(depth, e.hold > 0);
  e.start = shape.start;
  e.knee = shape.knee;
  e.attack1 = sweepRate(attack * shape.kneeShare, e.knee - e.start);
  e.attack2 = sweepRate(attack * (1 - shape.kneeShare), depth - e.knee);
  e.decay = sweepRate(seconds(v[kGenDecayModEnv]), depth - e.sustain);
  e.release = sweepRate(seconds(v[kGenReleaseModEnv]), e.sustain);
  return e;
}

// Cutoff and resonance, and the modulation envelope as the cutoff envelope.
void FilterFor(const Gens& g, VCE_FLT* f) {
  const auto& v = g.v;
  if (v[kGenInitialFilterFc] < kOpenFilter || v[kGenInitialFilterQ] > 0) {
    le_Put16(f->b + kFilterAt + 2,
             static_cast<uint16_t>(std::clamp(v[kGenInitialFilterFc] + kCutoffShift, 0, 19200)));
    f->b[kFilterAt + 1] = resonanceFor(v[kGenInitialFilterQ]);
    if (v[kGenInitialFilterFc] + std::max(0, v[kGenModEnvToFilterFc]) > kFlatFilterCeiling)
      f->b[kFilterAt + 1] = std::max(f->b[kFilterAt + 1], kOpenResonance);
  }
  const int32_t depth = std::clamp(v[kGenModEnvToFilterFc], -9600, 9600);
  if (depth == 0) return;
  const ModEnvelope e = modEnvelopeFor(g, depth);
  f->b[kFilterAt] |= 0x40;  // the cutoff follows the envelope
  le_Put16(f->b + 2, e.hold);
  f->b[4] = e.attack1;
  f->b[5] = e.attack2;
  f->b[6] = e.decay;
  f->b[7] = f->b[8] = e.release;
  le_Put16(f->b + 10, static_cast<uint16_t>(e.start));
  le_Put16(f->b + 12, static_cast<uint16_t>(e.knee));
  le_Put16(f->b + 14, static_cast<uint16_t>(e.depth));
  le_Put16(f->b + 16, static_cast<uint16_t>(e.sustain));
}

// The modulation envelope as the pitch envelope, shaped as the cutoff's.
void PitchEnvelopeFor(const Gens& g, VCE_PIT* p) {
  const int32_t depth = std::clamp(g.v[kGenModEnvToPitch], -2400, 2400);
  if (depth == 0) return;
  const ModEnvelope e = modEnvelopeFor(g, depth);
  p->b[1] = 64;
  le_Put16(p->b + 2, e.hold);
  p->b[4] = e.attack1;
  p->b[5] = e.attack2;
  p->b[6] = e.decay;
  p->b[7] = e.release;
  le_Put16(p->b + 8, static_cast<uint16_t>(e.start));
  le_Put16(p->b + 10, static_cast<uint16_t>(e.knee));
  le_Put16(p->b + 12, static_cast<uint16_t>(e.depth));
  le_Put16(p->b + 14, static_cast<uint16_t>(e.sustain));
}

// A triangle restarted at key on: at the vibrato's rate with the vibrato as the
// voice's own pitch modulation after its delay, else at the modulation LFO's
// rate, which the modulation wheel then drives.
void VibratoFor(const Gens& g, VCE_LFO* l) {
  const auto& v = g.v;
  const int32_t depth = std::clamp(v[kGenVibLfoToPitch], -400, 400);
  const int32_t rate = depth != 0 ? v[kGenFreqVibLfo] : v[kGenFreqModLfo];
  const double hz = 8.176 * std::pow(2.0, std::clamp(rate, -16000, 4500) / 1200.0);
  int index = 2;
  for (int i = 2; i < 94; ++i)
    if (std::fabs(DRV_LFO::tCnvVceLfoFrequency[i] - hz * 100) <
        std::fabs(DRV_LFO::tCnvVceLfoFrequency[index] - hz * 100))
      index = i;
  l->b[0] = 0x40 | 1;
  l->b[1] = static_cast<uint8_t>(index);
  if (depth == 0) return;
  le_Put16(l->b + 4, static_cast<uint16_t>(std::abs(depth)));
  const long delay = std::clamp<long>(std::lround(seconds(v[kGenDelayVibLfo]) * 100), 0, 500);
  le_Put16(l->b + 8, static_cast<uint16_t>(0x8000 | (delay > 1 ? delay : 0)));
  if (depth < 0) l->b[15] |= 0x80;
}

class Converter {
 public:
  Converter(const Sf2File& sf2, VdImageWriter* writer, Sf2ConvertReport* report,
            uint64_t waveBudget)
      : sf2_(sf2), w_(*writer), report_(*report), waveBudget_(waveBudget) {}

  bool Run(std::string* error);

 private:
  struct Copy {
    uint32_t dataPos, loopStart, end;
    bool looped;
  };
  bool SamplePoints(const Region& r, uint32_t sample, uint32_t* s, uint32_t* ls, uint32_t* le,
                    uint32_t* e, bool* looped) const;
  bool Playable(const Region& r) const;
  enum class Copied { kYes, kUnplayable, kOverBudget };
  Copied CopyOf(const Region& r, uint32_t sample, Copy* copy);
  // The first entry of a list of more than kSf2MaxZones zones, named in failure_.
  template <typename Entry>
  bool ZoneCountsFit(const std::vector<Entry>& entries, const char* kind);
  bool WaveFor(const Region& r, bool kit, std::vector<VdWaveRecord>* chain);
  VdBank BankFor(const Region& r, const VdElement& base) const;
  // false when the image ran out of numbers; *voice is kVdNone for a preset that
  // has nothing to sound.
  bool Voice(size_t preset, bool kit, uint16_t* voice);
  std::vector<Region> Regions(const Gens& presetZone, int instrument);

  const Sf2File& sf2_;
  VdImageWriter& w_;
  Sf2ConvertReport& report_;
  const uint64_t waveBudget_;
  uint16_t velocityTable_ = kVdNone;
  // Copies by first sample, guard, loop end and looping: zones that only
  // start at other points of one sample play from the same copy.
  std::map<std::tuple<uint32_t, uint32_t, uint32_t, bool>, uint32_t> copies_;
  std::string failure_;
};

bool Converter::SamplePoints(const Region& r, uint32_t sample, uint32_t* s, uint32_t* ls,
                             uint32_t* le, uint32_t* e, bool* looped) const {
  if (sample + 1 >= sf2_.sampleHeaders.size()) return false;
  const Sf2Sample& h = sf2_.sampleHeaders[sample];
  if (h.type & 0x8000) return false;  // ROM samples are not in the file
  const auto& g = r.gens.v;
  auto moved = [&](uint32_t base, int fine, int coarse) {
    return static_cast<int64_t>(base) + g[fine] + 32768ll * g[coarse];
  };
  const int64_t start = moved(h.start, kGenStartOffset, kGenStartCoarseOffset);
  const int64_t end = moved(h.end, kGenEndOffset, kGenEndCoarseOffset);
  const int64_t loopStart = moved(h.loopStart, kGenStartLoopOffset, kGenStartLoopCoarseOffset);
  const int64_t loopEnd = moved(h.loopEnd, kGenEndLoopOffset, kGenEndLoopCoarseOffset);
  const int64_t total = static_cast<int64_t>(sf2_.samples.size());
  if (start < 0 || end > total || end - start < 2) return false;
  const int mode = g[kGenSampleModes] & 3;
  *looped = (mode == 1 || mode == 3) && start <= loopStart && loopStart < loopEnd && loopEnd <= end;
  *s = static_cast<uint32_t>(start);
  *e = static_cast<uint32_t>(end);
  *ls = static_cast<uint32_t>(*looped ? loopStart : start);
  *le = static_cast<uint32_t>(*looped ? loopEnd : end);
  return true;
}

bool Converter::Playable(const Region& r) const {
  uint32_t s, ls, le, e;
  bool looped;
  return SamplePoints(r, r.sample, &s, &ls, &le, &e, &looped);
}

// The played part of a sample (to the loop end when looped) and one guard sample,
// a copy of the loop start, which interpolation reads past the last loop sample.
// The copy begins at the sample's own start, so that zones starting later in it
// share the copy.
Converter::Copied Converter::CopyOf(const Region& r, uint32_t sample, Copy* copy) {
  uint32_t s, ls, le, e;
  bool looped;
  if (!SamplePoints(r, sample, &s, &ls, &le, &e, &looped)) return Copied::kUnplayable;
  const uint32_t first = std::min(s, sf2_.sampleHeaders[sample].start);
  // An unlooped zone never plays its guard, which then repeats the copy's start.
  const uint32_t guard = looped ? ls : first;
  const auto key = std::make_tuple(first, guard, le, looped);
  auto found = copies_.find(key);
  if (found == copies_.end()) {
    // Checked before copying: a small file can name far more sample data than
    // it holds, one zone at a time.
    const uint64_t bytes = 2 * (uint64_t{le} - first + 1) + 1;
    if (w_.WaveArea().size() + bytes > waveBudget_) {
      failure_ =
          "the samples need more than " + std::to_string(waveBudget_ >> 20) + " MiB of image";
      return Copied::kOverBudget;
    }
    const uint32_t position = w_.AddSamples16(sf2_.samples.data() + first, le - first);
    w_.AddSamples16(&sf2_.samples[guard], 1);
    found = copies_.emplace(key, position).first;
    ++report_.sampleCopies;
  }
  *copy = {found->second + (s - first), ls - s, le - s, looped};
  return Copied::kYes;
}

// A zone that follows the key by 100 cents a semitone keeps its root key. Drum
// notes all sound at note 60, and other key scalings have no field of their own,
// so such zones get one record per key whose root and tuning give that key's pitch.
// false when the wave area ran over its budget.
bool Converter::WaveFor(const Region& r, bool kit, std::vector<VdWaveRecord>* chain) {
  Copy left, right{};
  // Regions hold playable zones only.
  if (CopyOf(r, r.sample, &left) == Copied::kOverBudget) return false;
  const Copied second = r.rightSample >= 0 ? CopyOf(r, static_cast<uint32_t>(r.rightSample), &right)
                                           : Copied::kUnplayable;
  if (second == Copied::kOverBudget) return false;
  const bool stereo =
      second == Copied::kYes && right.loopStart == left.loopStart && right.end == left.end;
  const Sf2Sample& h = sf2_.sampleHeaders[r.sample];
  const auto& g = r.gens.v;
  const int root = g[kGenRootKey] >= 0 && g[kGenRootKey] <= 127 ? g[kGenRootKey]
                   : h.originalPitch <= 127                     ? h.originalPitch
                                                                : 60;
  const int scale = g[kGenScaleTuning];
  const long tuneCents = g[kGenCoarseTune] * 100l + g[kGenFineTune] + h.correction;

  WAVE_PRM base = vd_Wave16(left.dataPos, left.loopStart, left.end, left.looped,
                            h.rate ? h.rate : 44100, static_cast<uint8_t>(root));
  base.lowVel = static_cast<uint8_t>(r.velLo);
  base.highVel = static_cast<uint8_t>(r.velHi);
  if (stereo) {
    base.channels = 2;
    le_Put32(base.dataPos2, right.dataPos);
  }
  // The record's pitch at `note`: (note - root) semitones plus coarse and fine. A
  // per-key record moves its root so the coarse tune stays small.
  auto tuned = [&](long cents, int note, int lo, int hi, bool keepRoot) {
    WAVE_PRM p = base;
    const int rootKey =
        keepRoot ? root
                 : static_cast<int>(std::clamp<long>(note - std::lround(cents / 100.0), 0, 127));
    const long rest = cents - (note - rootKey) * 100l;
    const long coarse = std::lround(rest / 100.0);
    if (coarse != clamp7(coarse)) ++report_.clampedTunings;
    p.rootKey = static_cast<uint8_t>(rootKey);
    p.coarse = static_cast<uint8_t>(clamp7(coarse) & 0x7F);
    p.fine = static_cast<uint8_t>(clamp7(std::lround((rest - coarse * 100) * 1.28)) & 0x7F);
    p.lowNote = static_cast<uint8_t>(lo);
    p.highNote = static_cast<uint8_t>(hi);
    return p;
  };
  if (scale == 0 || (scale == 100 && !kit)) {
    WAVE_PRM p = tuned(tuneCents, root, r.keyLo, r.keyHi, true);
    if (scale == 0) p.flags |= 1;  // fixed pitch: plays at the sample's own pitch
    chain->push_back({p, {}});
    return true;
  }
  for (int key = r.keyLo; key <= r.keyHi; ++key)
    chain->push_back({tuned((key - root) * static_cast<long>(scale) + tuneCents,
                            kit ? kDrumNote : key, key, key, false),
                      {}});
  return true;
}

VdBank Converter::BankFor(const Region& r, const VdElement& base) const {
  const auto& g = r.gens.v;
  VdBank bank{vd_OpenBank(), base.lfo, base.pit, vd_NeutralAeg(), base.flt};
  bank.head.level = initialAttenuation(g[kGenAttenuation]);
  bank.head.pan = pan127(g[kGenPan]);
  bank.head.lowNote = static_cast<uint8_t>(r.keyLo);
  bank.head.highNote = static_cast<uint8_t>(r.keyHi);
  bank.head.lowVel = static_cast<uint8_t>(r.velLo);
  bank.head.highVel = static_cast<uint8_t>(r.velHi);
  const long delay = std::lround(seconds(g[kGenDelayVolEnv]) * 100.0);
  le_Put16(bank.head.keyOnDelay,
           static_cast<uint16_t>(std::clamp<long>(delay > 1 ? delay : 0, 0, 2047)));
  VCE_AEG& a = bank.aeg;
  a.attack = sf2_AttackRate(seconds(g[kGenAttackVolEnv]));
  a.decay1 = sf2_HoldRate(seconds(g[kGenHoldVolEnv]));
  a.decay2 = sf2_DecayRate(seconds(g[kGenDecayVolEnv]));
  a.decay3 = 0;
  a.releaseUp = sf2_ReleaseRate(seconds(g[kGenReleaseVolEnv]));
  a.releaseDown = std::min(a.releaseUp, kSlowRelease);
  a.initialLevel = 255;
  a.level1 = a.level2 = 0;
  a.level3 = attenuation(std::clamp(g[kGenSustainVolEnv], 0, 1440));
  le_Put16(a.velLevel, velocityTable_);
  a.depthVelAttackLevel = 0xF0;
  FilterFor(r.gens, &bank.flt);
  VibratoFor(r.gens, &bank.lfo);
  PitchEnvelopeFor(r.gens, &bank.pit);
  return bank;
}

std::vector<Region> Converter::Regions(const Gens& presetZone, int instrument) {
  std::vector<Region> regions;
  if (instrument < 0) return regions;
  for (const Gens& zone : zonesOf(sf2_.instruments, static_cast<size_t>(instrument),
                                  sf2_.instrumentZones, sf2_.instrumentGenerators, kGenSampleId)) {
    Region r;
    r.gens = zone;
    // Preset values add to the instrument's; ranges are the instrument zone's.
    for (int g : {kGenPan,           kGenDelayVolEnv,     kGenAttackVolEnv,   kGenHoldVolEnv,
                  kGenDecayVolEnv,   kGenSustainVolEnv,   kGenReleaseVolEnv,  kGenCoarseTune,
                  kGenFineTune,      kGenInitialFilterFc, kGenInitialFilterQ, kGenModEnvToFilterFc,
                  kGenDelayModEnv,   kGenAttackModEnv,    kGenDecayModEnv,    kGenSustainModEnv,
                  kGenReleaseModEnv, kGenVibLfoToPitch,   kGenDelayVibLfo,    kGenFreqVibLfo,
                  kGenFreqModLfo,    kGenModEnvToPitch})
      r.gens.v[g] += presetZone.v[g];
    r.sample = static_cast<uint32_t>(zone.v[kGenSampleId]);
    r.keyLo = zone.Lo(kGenKeyRange);
    r.keyHi = std::min(zone.Hi(kGenKeyRange), 127);
    r.velLo = std::max(zone.Lo(kGenVelRange) - 1, 0);
    r.velHi = zone.Hi(kGenVelRange) >= 127 ? 127 : zone.Hi(kGenVelRange) - 1;
    // Dropped before layering, so that a broken zone takes no layer's place.
    if (r.keyLo > r.keyHi || r.velHi < r.velLo || !Playable(r)) {
      ++report_.skippedZones;
      continue;
    }
    regions.push_back(r);
  }
  // A linked left and right zone over the same ranges become one stereo region.
  for (Region& a : regions) {
    const Sf2Sample& h = sf2_.sampleHeaders[a.sample];
    if (a.consumed || !(h.type & 4)) continue;
    for (Region& b : regions)
      if (!b.consumed && &b != &a && b.sample == h.link && b.keyLo == a.keyLo &&
          b.keyHi == a.keyHi && b.velLo == a.velLo && b.velHi == a.velHi) {
        a.rightSample = static_cast<int32_t>(b.sample);
        a.gens.v[kGenPan] = (a.gens.v[kGenPan] + b.gens.v[kGenPan]) / 2;
        b.consumed = true;
        break;
      }
  }
  std::erase_if(regions, [](const Region& r) { return r.consumed; });
  return regions;
}

bool Converter::Voice(size_t preset, bool kit, uint16_t* voiceNumber) {
  *voiceNumber = kVdNone;
  std::vector<VCE_ELE_ASGN> assignments;
  std::vector<uint8_t> exclusive(kDrumNoteCount, 0);
  for (const Gens& pz :
       zonesOf(sf2_.presets, preset, sf2_.presetZones, sf2_.presetGenerators, kGenInstrument)) {
    std::vector<Region> regions = Regions(pz, pz.v[kGenInstrument]);
    // Overlapping zones go to layers of their own: an element sounds one bank.
    std::vector<std::vector<Region*>> layers;
    for (Region& r : regions) {
      auto fits = [&](const std::vector<Region*>& layer) {
        return layer.size() < 255 &&
               std::none_of(layer.begin(), layer.end(), [&](Region* o) { return overlaps(*o, r); });
      };
      auto layer = std::find_if(layers.begin(), layers.end(), fits);
      if (layer != layers.end()) {
        layer->push_back(&r);
      } else {
        layers.push_back({&r});
      }
    }
    for (const auto& layer : layers) {
      VdElement element = vd_PlainElement(kVdNone, 0);
      element.head.placement |= kVdPlaceLfo | kVdPlacePit;  // vibrato and envelope per zone
      std::vector<VdWaveRecord> chain;
      for (Region* r : layer) {
        if (!WaveFor(*r, kit, &chain)) return false;
        element.banks.push_back(BankFor(*r, element));
        if (kit)
          for (int k = std::max<int>(r->keyLo, kDrumFirstNote);
               k <= std::min<int>(r->keyHi, kDrumLastNote); ++k)
            if (exclusive[k - kDrumFirstNote] == 0)
              exclusive[k - kDrumFirstNote] =
                  static_cast<uint8_t>(r->gens.v[kGenExclusiveClass] & 0x7F);
      }
      if (element.banks.empty()) continue;
      const uint16_t wave = w_.AddWave(chain);
      le_Put16(element.head.wave, wave);
      const uint16_t number = wave == kVdNone ? kVdNone : w_.AddElement(element);
      if (number == kVdNone) {
        failure_ = kNumbersRunOut;
        return false;
      }
      ++report_.elements;
      VCE_ELE_ASGN a = vd_OpenAssignment(number);
      a.level = initialAttenuation(pz.v[kGenAttenuation]);
      a.pan = pan127(pz.v[kGenPan]);
      a.lowNote = static_cast<uint8_t>(pz.Lo(kGenKeyRange));
      a.highNote = static_cast<uint8_t>(std::min(pz.Hi(kGenKeyRange), 127));
      a.lowVel = static_cast<uint8_t>(std::max(pz.Lo(kGenVelRange) - 1, 0));
      a.highVel = static_cast<uint8_t>(pz.Hi(kGenVelRange) >= 127 ? 127 : pz.Hi(kGenVelRange) - 1);
      assignments.push_back(a);
    }
  }
  if (assignments.empty()) return true;
  VCE_COMMON voice{};
  voice.level = kHeadroom;
  le_Put16(voice.absVelTable, kVdNone);
  le_Put16(voice.svsNumber, kVdNone);
  le_Put16(voice.setup, kVdNone);
  if (kit) {
    voice.flags = 1;
    std::vector<uint8_t> setup;
    for (uint32_t n = 0; n < kDrumNoteCount; ++n) {
      setup.insert(setup.end(), kSetupBase, kSetupBase + 24);
      setup[setup.size() - 24 + 3] = exclusive[n];  // alternate group
    }
    const uint16_t number = w_.AddSetup(setup);
    if (number == kVdNone) {
      failure_ = kNumbersRunOut;
      return false;
    }
    le_Put16(voice.setup, number);
  }
  *voiceNumber = w_.AddVoice(voice, assignments);
  if (*voiceNumber == kVdNone) failure_ = kNumbersRunOut;
  return *voiceNumber != kVdNone;
}

template <typename Entry>
bool Converter::ZoneCountsFit(const std::vector<Entry>& entries, const char* kind) {
  for (size_t e = 0; e + 1 < entries.size(); ++e) {
    const int zones = entries[e + 1].firstZone - entries[e].firstZone;
    if (zones <= static_cast<int>(kSf2MaxZones)) continue;
    failure_ = std::string(kind) + " \"" + entries[e].name + "\" has more than " +
               std::to_string(kSf2MaxZones) + " zones";
    return false;
  }
  return true;
}

// Bank 0 is the General MIDI table behind every normal bank select; bank 128 the
// kits behind the drum banks. Other melodic banks get a table of their own (the
// General MIDI voice where they lack a program) at MSB 0 / LSB b and MSB b / LSB 0.
bool Converter::Run(std::string* error) {
  // Layering compares each zone with those already placed, once per preset.
  if (!ZoneCountsFit(sf2_.instruments, "instrument") || !ZoneCountsFit(sf2_.presets, "preset")) {
    if (error) *error = failure_;
    return false;
  }
  velocityTable_ = w_.AddOffsetTable(sf2_VelocityToLevelTable());
  const uint8_t gm = w_.AddBank();
  const uint8_t kits = w_.AddBank();
  std::array<uint16_t, 128> gmVoices;
  gmVoices.fill(kVdNone);
  std::map<int, std::array<uint16_t, 128>> variations;
  for (size_t p = 0; p + 1 < sf2_.presets.size(); ++p) {
    const Sf2Preset& preset = sf2_.presets[p];
    if (preset.program > 127 || preset.bank > 128) continue;
    const bool kit = preset.bank == 128;
    uint16_t voice;
    if (!Voice(p, kit, &voice)) {
      if (error) *error = failure_;
      return false;
    }
    if (voice == kVdNone) continue;
    ++(kit ? report_.kits : report_.voices);
    const uint8_t program = static_cast<uint8_t>(preset.program);
    if (kit) {
      w_.SetProgram(kits, program, voice);
    } else if (preset.bank == 0) {
      if (gmVoices[program] == kVdNone) gmVoices[program] = voice;
    } else {
      auto v = variations.try_emplace(preset.bank).first;
      if (v->second[program] == 0) v->second[program] = static_cast<uint16_t>(voice + 1);
    }
  }
  for (uint8_t program = 0; program < 128; ++program) w_.SetProgram(gm, program, gmVoices[program]);
  for (uint8_t msb : kNormalMsbs)
    for (uint8_t lsb = 0; lsb < 128; ++lsb) w_.MapBank(msb, lsb, gm);
  for (uint8_t msb : kKitMsbs)
    for (uint8_t lsb = 0; lsb < 128; ++lsb) w_.MapBank(msb, lsb, kits);
  for (const auto& [bank, voices] : variations) {
    const uint8_t table = w_.AddBank();
    if (table == kVdNoBank) break;
    for (uint8_t program = 0; program < 128; ++program)
      w_.SetProgram(
          table, program,
          voices[program] ? static_cast<uint16_t>(voices[program] - 1) : gmVoices[program]);
    w_.MapBank(0, static_cast<uint8_t>(bank), table);
    w_.MapBank(static_cast<uint8_t>(bank), 0, table);
  }
  return true;
}

}  // namespace

uint8_t sf2_AttackRate(double s) {
  return nearest(CSvtgCmn::kAttackCycles, s * kRate, 1.0);
}

uint8_t sf2_HoldRate(double s) {
  return nearest(CSvtgCmn::kDecayCycles, s * kRate, kFlatShare);
}

uint8_t sf2_DecayRate(double s) {
  return std::max<uint8_t>(nearest(CSvtgCmn::kDecayCycles, s * kRate, 1.0), 1);
}

uint8_t sf2_ReleaseRate(double s) {
  return std::max<uint8_t>(nearest(CSvtgCmn::kReleaseCycles, s * kRate, 1.0), 1);
}

std::array<uint8_t, 128> sf2_VelocityToLevelTable() {
  std::array<uint8_t, 128> t{};
  for (int v = 0; v < 128; ++v) {
    const double units = 40.0 * std::log10(127.0 / std::max(v, 1)) / 0.375;
    const long half = std::lround(units / 2.0);
    t[v] = static_cast<uint8_t>(half == 0 ? 0 : 256 - std::min(half, 128l));
  }
  return t;
}

bool sf2_Convert(const Sf2File& sf2, VdImageWriter* writer, Sf2ConvertReport* report,
                 std::string* error, uint64_t waveBudget) {
  if (!writer || !report) return false;
  *report = Sf2ConvertReport{};
  return Converter(sf2, writer, report, waveBudget).Run(error);
}
