/*
 * Loads the starting register words of a variation type from constant tables. varLoadRegisterSet
 * clears both register ranges, then apply writes the chosen set, going first through the set it
 * extends. The tables therefore list nothing but the words that differ from zero or from the base
 * set. Words go into the calculator's own coefficient and address stores; no send is made here.
 */
#include "synth/effect/internal/varRegisterSets.h"

#include "synth/effect/internal/upCalc.h"

namespace weff::rk30 {

namespace {

// A listed word; register numbers tell the kind, 36..62 address, 109..187 coefficient.
struct SetWord {
  uint8_t reg;
  uint16_t value;
};

// With a single word listed, everything but address register 62 stays at the cleared zero.
constexpr SetWord kSet0[] = {{62, 256}};
constexpr SetWord kSet1[] = {{109, 128}, {112, 128}, {127, 128}, {153, 128}, {156, 128},
                             {168, 128}, {178, 512}, {184, 512}, {62, 256}};
constexpr SetWord kSet2[] = {{121, 512}};
// None of these registers appears in kSet4, the set this one extends, so the result is simply both
// lists together.
constexpr SetWord kSet3[] = {{121, 683},  {136, 341}, {137, 256}, {138, 1023},
                             {139, 927},  {140, 960}, {141, 341}, {142, 256},
                             {143, 1023}, {144, 927}, {145, 960}};
constexpr SetWord kSet4[] = {{109, 128},  {111, 256}, {112, 128}, {113, 1023},
                             {114, 927},  {115, 960}, {120, 512}, {122, 256},
                             {123, 1023}, {124, 927}, {125, 960}, {159, 512},
                             {161, 512},  {173, 512}, {58, 1},    {62, 256}};
constexpr SetWord kSet5[] = {{109, 512}, {112, 256}, {120, 512}, {121, 683},  {132, 683},
                             {136, 341}, {141, 341}, {142, 256}, {143, 1023}, {144, 927},
                             {145, 960}, {170, 512}, {58, 1},    {62, 256}};
constexpr SetWord kSet6[] = {{109, 256}, {112, 128}, {120, 512}, {121, 683}, {136, 341}, {141, 768},
                             {170, 512}, {40, 2},    {41, 3},    {45, 2},    {46, 3},    {51, 2},
                             {52, 3},    {56, 2},    {57, 3},    {58, 1},    {62, 256}};
constexpr SetWord kSet7[] = {{116, 1008}, {118, 512}, {120, 512}, {132, 1008},
                             {134, 512},  {173, 512}, {180, 512}, {185, 512},
                             {40, 2},     {41, 3},    {58, 1},    {62, 256}};
constexpr SetWord kSet8[] = {{116, 1008}, {118, 512}, {120, 512}, {132, 1008}, {134, 512},
                             {170, 512},  {180, 256}, {185, 256}, {40, 2},     {41, 3},
                             {45, 2},     {46, 3},    {58, 1},    {62, 256}};
constexpr SetWord kSet9[] = {{109, 128}, {112, 128}, {170, 512}, {58, 1}, {62, 256}};
constexpr SetWord kSet10[] = {{109, 128}, {112, 128}, {173, 512}, {58, 1}, {62, 256}};
constexpr SetWord kSet11[] = {{122, 512}, {137, 512}, {138, 512}, {141, 512}, {142, 512},
                              {145, 512}, {146, 512}, {149, 512}, {150, 512}, {153, 512},
                              {154, 512}, {160, 512}, {169, 512}, {170, 512}, {173, 512},
                              {174, 512}, {177, 512}, {178, 512}, {181, 512}, {182, 512},
                              {185, 512}, {186, 512}, {132, 256}, {133, 256}, {62, 256}};
// Differs from kSet11 in four words: 132 is 512 instead of 256, 133 stays zero, and 159 is set in
// place of 160. Where CalcInputPhaser reads them, the left chain then takes the left channel alone
// and the right chain gets its own input.
constexpr SetWord kSet12[] = {
    {122, 512}, {132, 512}, {137, 512}, {138, 512}, {141, 512}, {142, 512}, {145, 512}, {146, 512},
    {149, 512}, {150, 512}, {153, 512}, {154, 512}, {159, 512}, {169, 512}, {170, 512}, {173, 512},
    {174, 512}, {177, 512}, {178, 512}, {181, 512}, {182, 512}, {185, 512}, {186, 512}, {62, 256}};
constexpr SetWord kSet13[] = {{109, 256}, {110, 256}, {160, 512}, {187, 512}, {44, 865},
                              {45, 3223}, {46, 1801}, {52, 2428}, {61, 3059}, {62, 3141}};
// Register 62 is not listed, so it stays zero here, unlike in the sets before this one that do not
// extend another.
constexpr SetWord kSet14[] = {{109, 512}, {110, 512}, {60, 256}};
constexpr SetWord kSet15[] = {{109, 256}, {110, 256}, {118, 128}, {122, 128},
                              {125, 128}, {128, 128}, {145, 512}, {161, 512},
                              {176, 512}, {179, 512}, {60, 256}};
constexpr SetWord kSet16[] = {{109, 256}, {110, 256}, {129, 128},  {132, 128},  {143, 512},
                              {144, 512}, {145, 512}, {146, 512},  {156, 512},  {157, 512},
                              {158, 512}, {159, 512}, {39, 18427}, {41, 1256},  {54, 2914},
                              {56, 3744}, {58, 8315}, {60, 2233},  {61, 12236}, {62, 15532}};
// Holds address words alone; the coefficients all come from kSet16. Most of these replace a word
// of that set, such as register 41 going from 1256 to 1467, so they must be written after it.
constexpr SetWord kSet17[] = {{39, 18427}, {41, 1467}, {54, 3983},  {56, 5303},
                              {58, 8912},  {60, 2725}, {61, 12305}, {62, 15527}};
constexpr SetWord kSet18[] = {{110, 512}, {127, 512}, {136, 128}, {138, 513},
                              {139, 512}, {141, 512}, {149, 128}, {151, 513},
                              {152, 512}, {154, 512}, {59, 256}};
constexpr SetWord kSet19[] = {
    {109, 181}, {110, 181}, {112, 128}, {115, 128}, {121, 128}, {125, 128}, {129, 128}, {132, 128},
    {143, 512}, {156, 512}, {164, 128}, {167, 512}, {168, 256}, {169, 256}, {172, 512}, {174, 512},
    {178, 128}, {179, 256}, {180, 256}, {182, 256}, {183, 256}, {185, 512}, {187, 512}, {36, 4616},
    {39, 4615}, {41, 1467}, {52, 4624}, {53, 4618}, {54, 3551}, {56, 4617}, {57, 4620}, {58, 4619},
    {59, 4622}, {60, 2725}, {61, 4621}, {62, 4623}};

// A set is its own words over those of the set it extends (-1 for none): the
// chorus and celeste sets extend the flanger set, the second reverb set the first.
struct SetDef {
  const SetWord* words;
  // Kept beside the pointer because the pointer no longer knows the array's length.
  int count;
  // A position in kSets, so reordering that table means updating these numbers. A chain of sets
  // must end at -1, as apply follows it without a check for loops.
  int extends;
};

// The length is deduced from the array, so adding or removing words needs no count to be kept in
// step. The stored pointer stays valid because the word tables have static storage.
template <int N>
constexpr SetDef def(const SetWord (&words)[N], int extends = -1) {
  return {words, N, extends};
}

// The position in this list is the set number callers pass. An entry left out at the end would be
// zero-filled, and its extends of 0 would make it load set 0 instead of nothing.
constexpr SetDef kSets[kVarRegisterSetCount] = {
    def(kSet0),  def(kSet1),  def(kSet2, 4), def(kSet3, 4),   def(kSet4),  def(kSet5),  def(kSet6),
    def(kSet7),  def(kSet8),  def(kSet9),    def(kSet10),     def(kSet11), def(kSet12), def(kSet13),
    def(kSet14), def(kSet15), def(kSet16),   def(kSet17, 16), def(kSet18), def(kSet19)};

void apply(CUpCalc& calc, const SetDef& set) {
  // The base goes first so that the set's own words win where both name a register.
  if (set.extends >= 0) apply(calc, kSets[set.extends]);
  for (int i = 0; i < set.count; ++i) {
    const SetWord w = set.words[i];
    // Whatever lies below 109 goes to the address store, so a table must not list numbers between
    // 63 and 108, which belong to neither range.
    if (w.reg >= 109)
      calc.coef(w.reg) = w.value;
    else
      calc.adrs(w.reg) = w.value;
  }
}

}  // namespace

void varLoadRegisterSet(CUpCalc& calc, int set) {
  // Clearing is needed because the tables do not list zeros; without it, words of the previously
  // loaded type would remain in registers the new set does not name.
  for (int r = 109; r <= 187; ++r) calc.coef(r) = 0;
  for (int r = 36; r <= 62; ++r) calc.adrs(r) = 0;
  // The range test comes after the clearing, so an unknown set number leaves all these registers
  // at zero and not at their old values.
  if (set < 0 || set >= kVarRegisterSetCount) return;
  apply(calc, kSets[set]);
}

}  // namespace weff::rk30
