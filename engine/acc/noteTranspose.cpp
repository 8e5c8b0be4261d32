/*
 * Moves a note from the chord it was written for to another chord by table lookup. The chord
 * shapes feed the make functions, which fill the attribute, offset and guitar tables. Under the
 * root rules a note becomes a degree through acc_btScale, the degree an attribute through
 * acc_btAttribute, and the attribute a semitone offset through acc_btNTT, with acc_btShuffle in
 * between when the root is held. The guitar tables hold finished notes instead. Range limits are
 * not part of the root rules; acc_BGetLimitedNoteNum is a separate step for their result.
 */
#include "engine/acc/noteTranspose.h"

namespace fw {

namespace {

constexpr u8 kNoTarget = 255;

// One chord type as the tables see it: tone sets as degree bits, and where each attribute
// lands. Attributes 4..6 may name two targets; attribute 7 always lands on the root.
struct ChordShape {
  u16 chordTones;
  u16 scaleTones;
  u8 t4[2];
  u8 t5[2];
  u8 t6[2];
  u8 t8;
  u8 t9to12[4];
};

// Bit d stands for d semitones above the root, so {0, 4, 7} becomes 0x091.
constexpr u16 tones(std::initializer_list<u8> degrees) {
  u16 bits = 0;
  for (u8 d : degrees) bits = static_cast<u16>(bits | 1u << d);
  return bits;
}

constexpr u8 N = kNoTarget;
// Row 34 (no chord) is a placeholder: every rule tests type 34 before reading it.
constexpr std::array<ChordShape, kChordTypeCount> kShapes = {{
    {tones({0, 4, 7}), tones({2, 9}), {0, N}, {4, N}, {7, N}, 7, {4, 9, 7, 11}},             // 0
    {tones({0, 4, 7, 9}), tones({2, 11}), {0, N}, {4, N}, {9, N}, 7, {4, 9, 7, 11}},         // 1
    {tones({0, 4, 7, 11}), tones({2, 9}), {11, N}, {4, N}, {7, N}, 7, {4, 9, 7, 11}},        // 2
    {tones({0, 4, 6, 7, 11}), tones({2, 9}), {11, N}, {4, N}, {6, N}, 7, {4, 9, 7, 11}},     // 3
    {tones({0, 2, 4, 7}), tones({9}), {2, N}, {4, N}, {7, N}, 7, {4, 9, 7, 11}},             // 4
    {tones({0, 2, 4, 7, 11}), tones({9}), {2, N}, {4, N}, {11, N}, 7, {4, 9, 7, 11}},        // 5
    {tones({0, 2, 4, 7, 9}), tones({11}), {2, N}, {4, N}, {9, N}, 7, {4, 9, 7, 11}},         // 6
    {tones({0, 4, 8}), tones({2, 6, 10}), {0, N}, {4, N}, {8, N}, 8, {4, 9, 8, 11}},         // 7
    {tones({0, 3, 7}), tones({2, 5}), {0, N}, {3, N}, {7, N}, 7, {3, 8, 7, 10}},             // 8
    {tones({0, 3, 7, 9}), tones({2, 5}), {0, N}, {3, N}, {9, N}, 7, {3, 8, 7, 10}},          // 9
    {tones({0, 3, 7, 10}), tones({5}), {10, N}, {3, N}, {7, N}, 7, {3, 8, 7, 10}},           // 10
    {tones({0, 3, 6, 10}), tones({1, 5}), {10, N}, {3, N}, {6, N}, 6, {3, 8, 6, 10}},        // 11
    {tones({0, 2, 3, 7}), tones({5}), {2, N}, {3, N}, {7, N}, 7, {3, 8, 7, 10}},             // 12
    {tones({0, 2, 3, 7, 10}), tones({5}), {2, N}, {3, N}, {10, N}, 7, {3, 8, 7, 10}},        // 13
    {tones({0, 3, 5, 7, 10}), tones({2}), {10, N}, {3, N}, {5, N}, 7, {3, 8, 7, 10}},        // 14
    {tones({0, 3, 7, 11}), tones({2, 5}), {11, N}, {3, N}, {7, N}, 7, {3, 8, 7, 10}},        // 15
    {tones({0, 2, 3, 7, 11}), tones({5}), {2, N}, {3, N}, {11, N}, 7, {3, 8, 7, 10}},        // 16
    {tones({0, 3, 6}), tones({5}), {0, N}, {3, N}, {6, N}, 6, {3, 8, 6, 10}},                // 17
    {tones({0, 3, 6, 9}), tones({2, 5, 8, 11}), {9, N}, {3, N}, {6, N}, 6, {3, 8, 6, 10}},   // 18
    {tones({0, 4, 7, 10}), 0, {10, N}, {4, N}, {7, N}, 7, {4, 9, 7, 11}},                    // 19
    {tones({0, 5, 7, 10}), 0, {10, N}, {5, N}, {7, N}, 7, {4, 9, 7, 11}},                    // 20
    {tones({0, 4, 6, 10}), tones({2}), {10, N}, {4, N}, {6, N}, 6, {4, 9, 6, 11}},           // 21
    {tones({0, 2, 4, 7, 10}), 0, {2, N}, {4, N}, {10, N}, 7, {4, 9, 7, 11}},                 // 22
    {tones({0, 4, 6, 7, 10}), tones({2}), {10, N}, {4, N}, {6, N}, 7, {4, 9, 7, 11}},        // 23
    {tones({0, 4, 7, 9, 10}), tones({2}), {10, N}, {4, N}, {9, N}, 7, {4, 9, 7, 11}},        // 24
    {tones({0, 1, 4, 7, 10}), 0, {1, N}, {4, N}, {10, N}, 7, {4, 9, 7, 11}},                 // 25
    {tones({0, 4, 7, 8, 10}), tones({1, 5}), {10, N}, {4, N}, {8, N}, 7, {4, 9, 7, 11}},     // 26
    {tones({0, 3, 4, 7, 10}), tones({6}), {3, N}, {4, N}, {10, N}, 7, {4, 9, 7, 11}},        // 27
    {tones({0, 4, 8, 11}), tones({2, 5, 9}), {11, N}, {4, N}, {8, N}, 8, {4, 9, 8, 11}},     // 28
    {tones({0, 4, 8, 10}), tones({2, 6}), {10, N}, {4, N}, {8, N}, 8, {4, 9, 8, 11}},        // 29
    {tones({0}), 0, {0, N}, {0, N}, {0, N}, 0, {4, 9, 7, 11}},                               // 30
    {tones({0, 7}), 0, {0, N}, {0, 7}, {7, N}, 7, {4, 9, 7, 11}},                            // 31
    {tones({0, 5, 7}), tones({2}), {0, N}, {5, N}, {7, N}, 7, {4, 9, 7, 11}},                // 32
    {tones({0, 2, 7}), tones({4, 9}), {0, N}, {2, N}, {7, N}, 7, {4, 9, 7, 11}},             // 33
    {0, 0, {N, N}, {N, N}, {N, N}, N, {N, N, N, N}},                                         // 34
    {tones({0, 4, 6, 11}), tones({2, 7, 9}), {11, N}, {4, N}, {6, N}, 6, {4, 9, 6, 11}},     // 35
    {tones({0, 4, 6}), tones({2}), {0, N}, {4, N}, {6, N}, 6, {4, 9, 6, 11}},                // 36
    {tones({0, 3, 6, 11}), tones({1, 4, 7, 9}), {11, N}, {3, N}, {6, N}, 6, {3, 8, 6, 10}},  // 37
    {tones({0, 1, 3}), 0, {0, N}, {1, N}, {3, N}, 7, {3, 8, 7, 10}},                         // 38
    {tones({0, 1, 6}), 0, {0, N}, {1, N}, {6, N}, 6, {4, 9, 6, 11}},                         // 39
    {tones({0, 1, 7}), 0, {0, N}, {1, N}, {7, N}, 7, {4, 9, 7, 11}},                         // 40
    {tones({0, 1, 10}), 0, {0, N}, {1, N}, {10, N}, 7, {4, 9, 7, 11}},                       // 41
    {tones({0, 2, 4}), 0, {0, N}, {2, N}, {4, N}, 7, {4, 9, 7, 11}},                         // 42
    {tones({0, 3}), 0, {0, N}, {3, N}, {0, 3}, 0, {3, 8, 7, 10}},                            // 43
    {tones({0, 4}), 0, {0, N}, {4, N}, {0, 4}, 0, {4, 9, 7, 11}},                            // 44
    {tones({0, 5}), 0, {0, N}, {5, N}, {0, 5}, 0, {4, 9, 7, 11}},                            // 45
    {tones({0, 6}), 0, {0, N}, {0, 6}, {6, N}, 6, {4, 9, 6, 11}},                            // 46
    {tones({0, 8}), 0, {0, N}, {0, 8}, {8, N}, 8, {4, 9, 7, 11}},                            // 47
    {tones({0, 9}), 0, {0, N}, {0, 9}, {9, N}, 0, {4, 9, 7, 11}},                            // 48
    {tones({0, 10}), 0, {10, N}, {10, N}, {10, N}, 0, {4, 9, 7, 11}},                        // 49
    {tones({0, 11}), 0, {11, N}, {11, N}, {11, N}, 0, {4, 9, 7, 11}},                        // 50
    {tones({0, 2, 7}), 0, {0, N}, {2, N}, {7, N}, 7, {4, 9, 7, 11}},                         // 51
    {tones({0, 3, 10}), 0, {10, N}, {3, N}, {3, 10}, 0, {3, 8, 7, 10}},                      // 52
    {tones({0, 3, 11}), 0, {11, N}, {3, N}, {3, 11}, 0, {3, 8, 7, 10}},                      // 53
    {tones({0, 4, 10}), 0, {10, N}, {4, N}, {4, 10}, 0, {4, 9, 7, 11}},                      // 54
    {tones({0, 4, 11}), 0, {11, N}, {4, N}, {4, 11}, 0, {4, 9, 7, 11}},                      // 55
    {tones({0, 6, 10}), 0, {10, N}, {6, 10}, {6, N}, 6, {3, 8, 6, 10}},                      // 56
    {tones({0, 7, 10}), 0, {10, N}, {7, 10}, {7, N}, 7, {4, 9, 7, 11}},                      // 57
    {tones({0, 7, 11}), 0, {11, N}, {7, 11}, {7, N}, 7, {4, 9, 7, 9}},                       // 58
}};

constexpr bool has(u16 bits, s32 degree) {
  return (bits >> (((degree % 12) + 12) % 12) & 1u) != 0;
}

// Signed step from d to the nearest degree in `bits`; of two equally near, the lower.
constexpr s32 nearestStep(u16 bits, s32 d) {
  // Six steps each way cover the octave, so only an empty set falls through to the final 0. With
  // {0, 4, 7} and d = 2, degrees 0 and 4 are both two away and the result is -2.
  for (s32 dist = 0; dist <= 6; ++dist) {
    if (has(bits, d - dist)) return -dist;
    if (has(bits, d + dist)) return dist;
  }
  return 0;
}

// Targets of attribute a (4..12) for chord type t; second is kNoTarget unless two.
constexpr void targetsOf(const ChordShape& shape, u32 a, u8& first, u8& second) {
  second = kNoTarget;
  switch (a) {
    case 4:
      first = shape.t4[0], second = shape.t4[1];
      break;
    case 5:
      first = shape.t5[0], second = shape.t5[1];
      break;
    case 6:
      first = shape.t6[0], second = shape.t6[1];
      break;
    case 7:
      first = 0;
      break;
    case 8:
      first = shape.t8;
      break;
    // Valid for 9 to 12 only; attributes 0 to 3 have no target here, and nttOffset returns for
    // them before calling.
    default:
      first = shape.t9to12[a - 9];
      break;
  }
}

constexpr s8 nttOffset(u32 a, u32 type, s32 d) {
  // Attribute 0 and the no-chord type get no correction, which leaves only the root move, if there
  // is one.
  if (a == 0 || type == kNoChordType) return 0;
  const ChordShape& shape = kShapes[type];
  switch (a) {
    case 1:
      return static_cast<s8>(nearestStep(shape.chordTones, d));
    case 2:
      return static_cast<s8>(nearestStep(shape.chordTones | shape.scaleTones, d));
    case 3:
      // Attribute 3 steers a note off the chord: a chord tone steps down a semitone, or up when
      // the degree below is a chord tone too. In type 2, degree 4 gives -1 and degree 0, with 11
      // below it, gives 1.
      if (!has(shape.chordTones, d)) return 0;
      return static_cast<s8>(has(shape.chordTones, d - 1) ? 1 : -1);
    default:
      break;
  }
  u8 first = 0;
  u8 second = 0;
  targetsOf(shape, a, first, second);
  // The window here is -6 to 5. Attribute 7 aims at the root, so degree 7 gives 5, up to the next
  // root, and degree 6 gives -6.
  if (a >= 7) return static_cast<s8>(mod12(first - d + 6) - 6);
  // A single target in attributes 4 to 6 uses the window -4 to 7, which favours moving up: with
  // target 7, degree 0 gives 7 and not -5, while degree 11 gives -4.
  if (second == kNoTarget) return static_cast<s8>(mod12(first - d + 4) - 4);
  // Of two targets the nearer wins. In type 31 attribute 5 may land on 0 or 7: from degree 4 the
  // steps are -4 and 3, so the result is 3. In type 46, from degree 3, the steps -3 and 3 tie and
  // -3 is taken.
  const s32 x = mod12(first - d + 6) - 6;
  const s32 y = mod12(second - d + 6) - 6;
  const s32 ax = x < 0 ? -x : x;
  const s32 ay = y < 0 ? -y : y;
  if (ax != ay) return static_cast<s8>(ax < ay ? x : y);
  return static_cast<s8>(x < y ? x : y);
}

constexpr NttTable makeNtt() {
  NttTable table{};
  for (u32 a = 0; a < kAttributeCount; ++a) {
    for (u32 t = 0; t < kChordTypeCount; ++t) {
      for (u32 d = 0; d < 12; ++d) table[a][t][d] = nttOffset(a, t, static_cast<s32>(d));
    }
  }
  return table;
}

// Attributes 9..12 each Ntt table 3..10 places, as bits (bit 0 = attribute 9).
constexpr u8 kHighAttributeSets[8] = {0b0001, 0b0101, 0b0011, 0b0111,
                                      0b1011, 0b1111, 0b1001, 0b1101};

constexpr void fillAttributeRow(Degrees<u8, 12>& row, u32 k, u32 type) {
  row = {};
  if (k == 0) return;
  if (type == kNoChordType) {
    // With no source chord, every degree counts as outside the chord in tables 1 and 2; tables 3
    // to 10 keep 0.
    if (k <= 2) row.fill(3);
    return;
  }
  const ChordShape& shape = kShapes[type];
  if (k == 1) {
    for (u32 d = 0; d < 12; ++d) {
      row[d] = has(shape.chordTones, static_cast<s32>(d))   ? 1
               : has(shape.scaleTones, static_cast<s32>(d)) ? 2
                                                            : 3;
    }
    return;
  }
  if (k == 2) {
    for (u32 d = 0; d < 12; ++d) row[d] = has(shape.scaleTones, static_cast<s32>(d)) ? 2 : 3;
    u16 placed = 0;
    for (u32 a = 4; a <= 8; ++a) {
      u8 first = 0;
      u8 second = 0;
      targetsOf(shape, a, first, second);
      // An attribute is placed only if it has one target, that target is a chord tone and no lower
      // attribute holds it. Type 0 gets 4, 5, 6 on degrees 0, 4, 7, leaving no place for 7 and 8;
      // type 10 gets 4, 5, 6, 7 on degrees 10, 3, 7, 0.
      if (second != kNoTarget || !has(shape.chordTones, first) || has(placed, first)) continue;
      row[first] = static_cast<u8>(a);
      placed = static_cast<u16>(placed | 1u << first);
    }
    return;
  }
  // Degrees the set does not pick keep 0 and are not corrected. Table 3 has only attribute 9, so
  // for type 0 just degree 4 is marked.
  const u8 set = kHighAttributeSets[k - 3];
  for (u32 a = 9; a <= 12; ++a) {
    if ((set >> (a - 9) & 1u) == 0) continue;
    // In type 58 attribute 10 already holds degree 9, so 12 moves to the seventh.
    const u8 degree = type == 58 && a == 12 ? 11 : shape.t9to12[a - 9];
    row[degree] = static_cast<u8>(a);
  }
}

constexpr AttributeTable makeAttribute() {
  AttributeTable table{};
  for (u32 k = 0; k < kNttTableCount; ++k) {
    for (u32 t = 0; t < kChordTypeCount; ++t) fillAttributeRow(table[k][t], k, t);
  }
  return table;
}

constexpr ShuffleTable makeShuffle() {
  ShuffleTable table{};
  // Rows 0 to 3 and 9 to 12 keep their attribute whatever the interval. Rows 4 to 6 trade places
  // as the root moves: at interval 5, 4 becomes 6, 5 becomes 4 and 6 becomes 5.
  for (u32 a = 0; a < kAttributeCount; ++a) table[a].fill(static_cast<u8>(a));
  table[4] = {4, 4, 4, 6, 6, 6, 6, 5, 5, 5, 5, 4};
  table[5] = {5, 5, 5, 4, 4, 4, 4, 6, 6, 6, 6, 5};
  table[6] = {6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4, 6};
  table[7] = {7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 7, 7};
  table[8] = {8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 8, 8};
  return table;
}

constexpr ScaleTable makeScale() {
  ScaleTable table{};
  for (u32 r = 0; r < 12; ++r) {
    // n - r is unsigned and wraps when the note number is below the root; the cast makes it a
    // small negative again, so note 0 over root 1 gives degree 11.
    for (u32 n = 0; n < 128; ++n) table[r][n] = static_cast<u8>(mod12(static_cast<s32>(n - r)));
  }
  return table;
}

// Guitar voicings. Source degrees 0, 1 and 4 carry the bass root, the fifth below it and the
// root again; degree 2 the chord's first tone beyond root, third and fifth (none for triads);
// degrees 5, 7, 9, 11 the upper strings. Voicing 0 is the barre shape (5, R', 3', 5'),
// voicing 1 the open shape (3, 5, R', 3'), voicing 2 voicing 0 without degrees 2 and 4.
// Octave block b moves the voicing by b - 1 octaves, folded into the guitar range 40..82.
constexpr u8 kGuitarRangeLow = 40;
constexpr u8 kGuitarRangeHigh = 82;

constexpr u8 foldGuitar(s32 note) {
  while (note < kGuitarRangeLow) note += 12;
  while (note > kGuitarRangeHigh) note -= 12;
  return static_cast<u8>(note);
}

constexpr GuitarTable makeGuitar(u32 voicing) {
  GuitarTable table{};
  for (u32 b = 0; b < kGuitarBlockCount; ++b) {
    for (u32 r = 0; r < 12; ++r) {
      for (u32 t = 0; t < kChordTypeCount; ++t) {
        Degrees<u8, 12>& row = table[b][r][t];
        // Degrees that no put call writes stay muted: 3, 6, 8 and 10 in each voicing, and 2 where
        // the chord has no extra tone.
        row.fill(kNoNote);
        if (t == kNoChordType) continue;
        const ChordShape& shape = kShapes[t];
        // These are the first targets of attributes 5 and 6, not strictly a third and a fifth:
        // type 1 has 9 here as its fifth, which makes 7 its extra tone.
        const s32 third = shape.t5[0];
        const s32 fifth = shape.t6[0];
        s32 extra = -1;
        for (s32 d = 1; d < 12 && extra < 0; ++d) {
          if (has(shape.chordTones, d) && d != third && d != fifth) extra = d;
        }
        // Block 1 with root 0 starts at 48. For type 0, voicing 0 then puts 55, 60, 64, 67 on
        // degrees 5, 7, 9, 11, and voicing 1 puts 52, 55, 60, 64 there. Notes are folded one by
        // one, so in block 0 the bass root 36 also ends at 48.
        const s32 base = 48 + static_cast<s32>(r) + 12 * (static_cast<s32>(b) - 1);
        auto put = [&](u32 degree, s32 note) { row[degree] = foldGuitar(note); };
        put(0, base);
        put(1, base + fifth - 12);
        if (voicing != 2) {
          if (extra >= 0) put(2, base + 12 + extra);
          put(4, base);
        }
        if (voicing == 1) {
          put(5, base + third);
          put(7, base + fifth);
          put(9, base + 12);
          put(11, base + 12 + third);
        } else {
          put(5, base + fifth);
          put(7, base + 12);
          put(9, base + 12 + third);
          put(11, base + 12 + fifth);
        }
      }
    }
  }
  return table;
}

}  // namespace

const ScaleTable acc_btScale = makeScale();
constinit const AttributeTable acc_btAttribute = makeAttribute();
constinit const ShuffleTable acc_btShuffle = makeShuffle();
constinit const NttTable acc_btNTT = makeNtt();
const GuitarTable acc_btGuitarNTT_type0 = makeGuitar(0);
const GuitarTable acc_btGuitarNTT_type1 = makeGuitar(1);
const GuitarTable acc_btGuitarNTT_type2 = makeGuitar(2);

u8 acc_BGetLimitedNoteNum(s32 note, u8 lowLimit, u8 highLimit) {
  const s32 low = lowLimit & 0x7F;
  const s32 high = highLimit & 0x7F;
  if (lowLimit & 0x80) {
    if (note < low) return kNoNote;
  } else if (note < low) {
    // Adding 11 before dividing rounds up to whole octaves: with low 40, note 35 rises to 47 and
    // note 28 lands exactly on 40.
    note += 12 * ((low - note + 11) / 12);
  }
  if (highLimit & 0x80) {
    if (note > high) return kNoNote;
  } else if (note > high) {
    note -= 12 * ((note - high + 11) / 12);
  }
  // A fold under a small high limit can go negative: note 10 with high 5 becomes -2 and is
  // reported as 255.
  return note >= 0 && note <= 127 ? static_cast<u8>(note) : kNoNote;
}

bool acc_OTransposeByRoot(u8 ntr, u8 table, u8 note, u8 sourceRoot, u8 sourceType, u8 root, u8 type,
                          s8 highestKey, s32& out) {
  if (ntr > 1 || table >= kNttTableCount || note > 127 || sourceRoot > 11 ||
      sourceType >= kChordTypeCount || root > 11 || type >= kChordTypeCount) {
    return false;
  }
  const s32 k = static_cast<s32>(root) - sourceRoot;
  const u8 a = acc_btAttribute[table][sourceType][acc_btScale[sourceRoot][note]];
  if (ntr == 1) {
    // The note is not moved by k, so its degree is taken from the new root. With table 2, from
    // root 0 to root 5 and type 0 on both sides, notes 60, 64, 67 become 60, 65, 69: the old root
    // stays as the new fifth.
    const u8 shuffled = acc_btShuffle[a][static_cast<u32>(k < 0 ? k + 12 : k)];
    out = note + acc_btNTT[shuffled][type][acc_btScale[root][note]];
    return true;
  }
  // Moving by k keeps the degree above the root, so the source degree still applies. With table 2,
  // root 0 type 0 to root 9 type 8, note 64 becomes 64 + 9 - 1 = 72.
  out = note + k + acc_btNTT[a][type][acc_btScale[sourceRoot][note]];
  // Roots above highestKey go down an octave: with highestKey 7, the 72 for root 9 becomes 60. The
  // result may lie outside 0 to 127.
  if (highestKey < static_cast<s32>(root)) out -= 12;
  return true;
}

u8 acc_tbl_BNoteTransposeNTR3(u8 note, u8 table, u8 chordType, u8 chordRoot) {
  if (note < kGuitarLowNote) return kNoNote;
  if (note >= kGuitarHighNote) return note;
  if (table >= kGuitarTableCount || chordRoot > 11 || chordType >= kChordTypeCount) return kNoNote;
  static const GuitarTable* const kTables[kGuitarTableCount] = {
      &acc_btGuitarNTT_type0, &acc_btGuitarNTT_type1, &acc_btGuitarNTT_type2};
  const u32 offset = note - kGuitarLowNote;
  // Note 64 has offset 16, so block 1 and degree 4; table 0 with type 0 on root 0 gives 48.
  return (*kTables[table])[offset / 12][chordRoot][chordType][offset % 12];
}

}  // namespace fw
