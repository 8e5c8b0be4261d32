/*
 * Checks two views of an event: a reading one that classifies it and copies its fields out, and an
 * editing one that changes it in place. Events are built from short specs, or prefilled with
 * values that a later edit must replace or keep. After an edit the fields are read back through
 * the event's own getters, not through the reading view, so one view's error cannot hide the
 * other's. Refused calls are checked for exactly which outputs or fields had been written before
 * the refusal.
 */
#include "core/model/CEvntAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CEvntEditAccessor.h"

namespace {

// One flag per classification test of the accessor.
enum Kind : unsigned {
  // Each kind has its own bit because an event can be of several kinds at once: the "TqOn" message
  // is kTqOn, kTqParam and kNonChannel. A new kind needs a free bit here and an entry in
  // kKindTests, or no case will run its test.
  kGmOn = 1u << 0,
  kGmOff = 1u << 1,
  kGm2On = 1u << 2,
  kMasterVolume = 1u << 3,
  kTqOn = 1u << 4,
  kTqMasterVolume = 1u << 5,
  kTqParam = 1u << 6,
  kVariation = 1u << 7,
  kInsertion = 1u << 8,
  kMultiPart = 1u << 9,
  kDrumSetup = 1u << 10,
  kFmVoice = 1u << 11,
  kCantilo = 1u << 12,
  kChannel = 1u << 13,
  kNonChannel = 1u << 14,
  kEot = 1u << 15,
  kMarker = 1u << 16,
  kNoteOn = 1u << 17,
  kNoteOff = 1u << 18,
  kBankSel = 1u << 19,
};

// Links a bit to the method that must report it; the name appears in the failure message.
struct KindTest {
  Kind kind;
  const char* name;
  bool (CEvntAccessor::*test)() const;
};

// The whole list is run on each event, so a new entry also makes the existing cases state that
// they are not of the new kind, unless their flags say so.
const KindTest kKindTests[] = {
    {kGmOn, "isGmOn", &CEvntAccessor::isGmOn},
    {kGmOff, "isGmOff", &CEvntAccessor::isGmOff},
    {kGm2On, "isGm2On", &CEvntAccessor::isGm2On},
    {kMasterVolume, "isMasterVolume", &CEvntAccessor::isMasterVolume},
    {kTqOn, "isTqOn", &CEvntAccessor::isTqOn},
    {kTqMasterVolume, "isTqMasterVolume", &CEvntAccessor::isTqMasterVolume},
    {kTqParam, "isTqParameterChange", &CEvntAccessor::isTqParameterChange},
    {kVariation, "isVariationEffectParam", &CEvntAccessor::isVariationEffectParam},
    {kInsertion, "isInsertionEffectParam", &CEvntAccessor::isInsertionEffectParam},
    {kMultiPart, "isMultiPartParam", &CEvntAccessor::isMultiPartParam},
    {kDrumSetup, "isDrumSetupParam", &CEvntAccessor::isDrumSetupParam},
    {kFmVoice, "isFmVoiceParam", &CEvntAccessor::isFmVoiceParam},
    {kCantilo, "isCantiloParam", &CEvntAccessor::isCantiloParam},
    {kChannel, "isChannelMessage", &CEvntAccessor::isChannelMessage},
    {kNonChannel, "isNonChannelMessage", &CEvntAccessor::isNonChannelMessage},
    {kEot, "isEot", &CEvntAccessor::isEot},
    {kMarker, "isMarker", &CEvntAccessor::isMarker},
    {kNoteOn, "isNoteOn", &CEvntAccessor::isNoteOn},
    {kNoteOff, "isNoteOff", &CEvntAccessor::isNoteOff},
    {kBankSel, "isBankSel", &CEvntAccessor::isBankSel},
};

// Zero defaults let a case name only the fields it cares about. The designated initializers used
// below need this to stay an aggregate, and they must follow the order of the members here.
struct EventSpec {
  u8 status = 0;
  u8 ch = 0;
  u8 metaType = 0;
  u8 d1 = 0;
  u8 d2 = 0;
  std::vector<u8> data;
};

// Copies a spec into an event. Only the first two of the four short data bytes come from the spec,
// and the other two are zero. For an empty payload the pointer may be null while the size is 0, a
// pair that setData has to accept.
CEvnt makeEvent(const EventSpec& spec) {
  CEvnt evnt;
  evnt.setStatus(spec.status);
  evnt.setCh(spec.ch);
  evnt.setMetaType(spec.metaType);
  evnt.setPost(spec.d1, spec.d2, 0, 0);
  evnt.setData(spec.data.data(), spec.data.size());
  return evnt;
}

// The payload starts after the 0xF0 status byte and includes the closing 0xF7 where there is one,
// so tests can leave out the end or put bytes after it.
EventSpec sysex(std::vector<u8> data) {
  return {.status = 0xF0, .data = std::move(data)};
}
// The type is kept apart from the payload, so an end-of-track event has no data at all. The
// channel stays 0.
EventSpec meta(u8 type, std::vector<u8> data) {
  return {.status = 0xFF, .metaType = type, .data = std::move(data)};
}
// Uses channel 3 and not 0, so a reader that returned a default instead of the stored channel
// would be noticed.
EventSpec channel(u8 status, u8 d1, u8 d2) {
  return {.status = status, .ch = 3, .d1 = d1, .d2 = d2, .data = {}};
}

// A TQ multi-part change with a long payload, longer than any short message.
std::vector<u8> longMultiPartChange() {
  // Six header bytes are filled up to 70 with 0x10, and the closing 0xF7 makes 71.
  std::vector<u8> data = {0x43, 0x10, 0x4C, 0x08, 0x00, 0x00};
  data.resize(70, 0x10);
  data.push_back(0xF7);
  return data;
}

// The kinds value is the complete expectation: a kind that is not in it must be reported as false.
struct KindCase {
  const char* name;
  EventSpec event;
  unsigned kinds;
};

// Most of the rejections differ from an accepted message in one detail. A GM message with a byte
// too many fails, while the FM voice one passes with a byte after its 0xF7, with other values in
// bytes 5 to 7, and with 0x60 or 0x61 but not 0x63 in byte 8. A note-on with velocity 0 counts as
// note off, but with velocity 128 it is neither, only a channel message. Note off does not look at
// its data bytes, so 0xFF passes there.
const KindCase kKindCases[] = {
    {"GmOnBroadcast", sysex({0x7E, 0x7F, 0x09, 0x01, 0xF7}), kGmOn | kNonChannel},
    {"GmOnDevice10", sysex({0x7E, 0x10, 0x09, 0x01, 0xF7}), kGmOn | kNonChannel},
    {"GmOnExtraByte", sysex({0x7E, 0x7F, 0x09, 0x01, 0x00, 0xF7}), kNonChannel},
    {"GmOnUnclosed", sysex({0x7E, 0x7F, 0x09, 0x01, 0x00}), kNonChannel},
    {"GmOnAsEscape", {.status = 0xF7, .data = {0x7E, 0x7F, 0x09, 0x01, 0xF7}}, kNonChannel},
    {"GmOff", sysex({0x7E, 0x7F, 0x09, 0x02, 0xF7}), kGmOff | kNonChannel},
    {"Gm2On", sysex({0x7E, 0x00, 0x09, 0x03, 0xF7}), kGm2On | kNonChannel},
    {"MasterVolume", sysex({0x7F, 0x7F, 0x04, 0x01, 0x00, 0x7F, 0xF7}),
     kMasterVolume | kNonChannel},
    {"MasterVolumeDevice10", sysex({0x7F, 0x10, 0x04, 0x01, 0x00, 0x7F, 0xF7}), kNonChannel},
    {"TqOn", sysex({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}),
     kTqOn | kTqParam | kNonChannel},
    {"TqOnDevice1F", sysex({0x43, 0x1F, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}),
     kTqOn | kTqParam | kNonChannel},
    {"TqOnUpperNibble3", sysex({0x43, 0x30, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}), kNonChannel},
    {"TqMasterVolume", sysex({0x43, 0x10, 0x4C, 0x00, 0x00, 0x04, 0x64, 0xF7}),
     kTqMasterVolume | kTqParam | kNonChannel},
    {"TqChangeShorterThan8", sysex({0x43, 0x10, 0x4C, 0x02, 0x01, 0xF7}), kNonChannel},
    {"TqVariation", sysex({0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0xF7}),
     kVariation | kTqParam | kNonChannel},
    {"TqInsertion", sysex({0x43, 0x10, 0x4C, 0x03, 0x00, 0x0C, 0x01, 0xF7}),
     kInsertion | kTqParam | kNonChannel},
    {"TqMultiPart", sysex({0x43, 0x10, 0x4C, 0x08, 0x03, 0x07, 0x40, 0xF7}),
     kMultiPart | kTqParam | kNonChannel},
    {"TqMultiPartLong", sysex(longMultiPartChange()), kMultiPart | kTqParam | kNonChannel},
    {"TqDrumSetup1", sysex({0x43, 0x10, 0x4C, 0x30, 0x24, 0x0B, 0x40, 0xF7}),
     kDrumSetup | kTqParam | kNonChannel},
    {"TqDrumSetup2", sysex({0x43, 0x10, 0x4C, 0x31, 0x00, 0x00, 0x00, 0xF7}),
     kTqParam | kNonChannel},
    {"FmVoiceWithoutF7", sysex({0x43, 0x73, 0x01, 0x52, 0x33, 0x00, 0x00, 0x00, 0x61}),
     kNonChannel},
    {"FmVoice", sysex({0x43, 0x73, 0x01, 0x52, 0x33, 0x00, 0x00, 0x00, 0x61, 0xF7}),
     kFmVoice | kNonChannel},
    {"FmVoiceLonger", sysex({0x43, 0x73, 0x01, 0x52, 0x33, 0x01, 0x02, 0x03, 0x60, 0xF7, 0x00}),
     kFmVoice | kNonChannel},
    {"FmVoiceKind63", sysex({0x43, 0x73, 0x01, 0x52, 0x33, 0x00, 0x00, 0x00, 0x63, 0xF7}),
     kNonChannel},
    {"Cantilo", sysex({0x43, 0x73, 0x01, 0x50, 0x12, 0x00, 0x05, 0xF7}), kCantilo | kNonChannel},
    {"CantiloShort", sysex({0x43, 0x73, 0x01, 0x50, 0x12, 0x00, 0xF7}), kNonChannel},
    {"EmptySysex", sysex({}), kNonChannel},
    {"Eot", meta(0x2F, {}), kEot | kNonChannel},
    {"EotWithData", meta(0x2F, {0x00}), kNonChannel},
    {"Marker", meta(0x06, {'I', 'n', 't', 'r', 'o'}), kMarker | kNonChannel},
    {"MetaWithGmOnData", meta(0x7F, {0x7E, 0x7F, 0x09, 0x01, 0xF7}), kNonChannel},
    {"NoteOn", channel(0x90, 60, 100), kNoteOn | kChannel},
    {"NoteOnVelocity0", channel(0x90, 60, 0), kNoteOff | kChannel},
    {"NoteOnVelocity127", channel(0x90, 60, 127), kNoteOn | kChannel},
    {"NoteOnVelocity128", channel(0x90, 60, 0x80), kChannel},
    {"NoteOnNote128", channel(0x90, 0x80, 100), kChannel},
    {"NoteOffVelocity64", channel(0x80, 60, 64), kNoteOff | kChannel},
    {"NoteOffAnyBytes", channel(0x80, 0xFF, 0xFF), kNoteOff | kChannel},
    {"BankSelMsb", channel(0xB0, 0, 1), kBankSel | kChannel},
    {"BankSelLsb", channel(0xB0, 32, 0x80), kBankSel | kChannel},
    {"Control33", channel(0xB0, 33, 0), kChannel},
    {"ProgramChange0", channel(0xC0, 0, 0), kChannel},
    {"PitchBend", channel(0xE0, 0, 64), kChannel},
};

class EventKind : public testing::TestWithParam<KindCase> {};

// Guards every classification at once: a pattern that is too loose (wrong size,
// device byte, block, status) or too strict shows as a flag that differs.
TEST_P(EventKind, ClassifiesExactly) {
  const CEvnt evnt = makeEvent(GetParam().event);
  const CEvntAccessor accessor(evnt);
  for (const KindTest& t : kKindTests) {
    // An expectation that does not stop the loop, so one run lists each kind that is wrong for the
    // event, by name.
    EXPECT_EQ((accessor.*t.test)(), (GetParam().kinds & t.kind) != 0) << t.name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, EventKind, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           // gtest requires unique names here, so two cases cannot share one.
                           return std::string(info.param.name);
                         });

// Guards the part of a multi-part change being ignored or read from a message of
// another block.
TEST(EventAccessorParam, MultiPartForPart) {
  const CEvnt part3 = makeEvent(sysex({0x43, 0x10, 0x4C, 0x08, 0x03, 0x07, 0x40, 0xF7}));
  EXPECT_TRUE(CEvntAccessor(part3).isMultiPartParamForCh(3));
  EXPECT_FALSE(CEvntAccessor(part3).isMultiPartParamForCh(4));
  // Has the same part number in its fifth byte as the event above but block 0x02 instead of 0x08,
  // so only the block check can reject it.
  const CEvnt variation = makeEvent(sysex({0x43, 0x10, 0x4C, 0x02, 0x03, 0x07, 0x40, 0xF7}));
  EXPECT_FALSE(CEvntAccessor(variation).isMultiPartParamForCh(3));
}

// Guards a controller test that ignores the number, the status or the value range.
TEST(EventAccessorParam, ControlChangeNumber) {
  struct Case {
    EventSpec event;
    u8 n;
    bool expected;
  };
  // The last row repeats the data bytes of the first with status 0xA0, so only the status can
  // refuse it. A value of 0x80 is refused even though the number matches; isBankSel, by contrast,
  // accepts that value in the "BankSelLsb" case.
  const Case cases[] = {
      {.event = channel(0xB0, 7, 100), .n = 7, .expected = true},
      {.event = channel(0xB0, 7, 100), .n = 8, .expected = false},
      {.event = channel(0xB0, 7, 0x80), .n = 7, .expected = false},
      {.event = channel(0xA0, 7, 100), .n = 7, .expected = false},
  };
  for (const Case& c : cases) {
    const CEvnt evnt = makeEvent(c.event);
    EXPECT_EQ(CEvntAccessor(evnt).isCc(c.n), c.expected) << int(c.n);
  }
}

// Guards marker comparison by prefix, without the length check, or on other metas.
TEST(EventAccessorParam, CompareMarker) {
  struct Case {
    EventSpec event;
    const char* text;
    bool expected;
  };
  // The texts are one character longer, one shorter and different in case, and each must fail. An
  // event without data is still a marker and equals the empty text, so a zero length is not a
  // refusal in itself.
  const Case cases[] = {
      {.event = meta(0x06, {'I', 'n', 't', 'r', 'o'}), .text = "Intro", .expected = true},
      {.event = meta(0x06, {'I', 'n', 't', 'r', 'o'}), .text = "Intro!", .expected = false},
      {.event = meta(0x06, {'I', 'n', 't', 'r', 'o'}), .text = "Intr", .expected = false},
      {.event = meta(0x06, {'I', 'n', 't', 'r', 'o'}), .text = "intro", .expected = false},
      {.event = meta(0x06, {}), .text = "", .expected = true},
      {.event = meta(0x06, {}), .text = "A", .expected = false},
      {.event = meta(0x03, {'I', 'n', 't', 'r', 'o'}), .text = "Intro", .expected = false},
  };
  for (const Case& c : cases) {
    const CEvnt evnt = makeEvent(c.event);
    EXPECT_EQ(CEvntAccessor(evnt).compareMarker(c.text), c.expected) << c.text;
  }
}

// Put into outputs before a call. Where it is still there afterwards, the call did not write that
// output.
constexpr u8 kUntouched = 0xAA;

// Guards the reader refusing too late (outputs overwritten after a bad channel) or
// refusing events it must pass (metas read from a file have channel 0, no data bytes).
TEST(EventAccessorRead, ChannelMessage) {
  // The four bytes are the outputs expected after the call, for refused events as well, because
  // the caller can see what was stored before the refusal.
  struct Case {
    const char* name;
    EventSpec event;
    bool ok;
    u8 ch, status, d1, d2;
  };
  // The reader checks in two stages. Channel 16 is refused after time and channel were stored, so
  // the other outputs keep 0xAA. A data byte of 0x80 is refused only after all outputs were
  // stored, so the bad byte itself comes back with the false result.
  const Case cases[] = {
      {"NoteOn", channel(0x90, 60, 100), true, 3, 0x90, 60, 100},
      {"MetaFromFile", meta(0x2F, {}), true, 0, 0xFF, 0, 0},
      {"Channel16",
       {.status = 0x90, .ch = 16, .d1 = 60, .d2 = 100, .data = {}},
       false,
       16,
       kUntouched,
       kUntouched,
       kUntouched},
      {"DataByte80", channel(0xB0, 0x80, 1), false, 3, 0xB0, 0x80, 1},
      {"SecondByte80", channel(0xB0, 1, 0x80), false, 3, 0xB0, 1, 0x80},
  };
  for (const Case& c : cases) {
    CEvnt evnt = makeEvent(c.event);
    // A spec has no time, so it is set here. The same 480 is expected in each row, refused ones
    // included, so the time must be stored before the channel is checked.
    evnt.setTime(480);
    u64 time = 0;
    u8 ch = kUntouched, status = kUntouched, d1 = kUntouched, d2 = kUntouched;
    EXPECT_EQ(CEvntAccessor(evnt).getChMessageEvent(time, ch, status, d1, d2), c.ok) << c.name;
    EXPECT_EQ(time, 480u) << c.name;
    EXPECT_EQ(ch, c.ch) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(d1, c.d1) << c.name;
    EXPECT_EQ(d2, c.d2) << c.name;
  }
}

// Guards the long-message copy: it must fill every output, and must refuse a null
// or too small buffer without writing past it (a file can hold any length).
TEST(EventAccessorRead, LongMessage) {
  CEvnt evnt = makeEvent(meta(0x06, {'A', 'B', 'C'}));
  evnt.setTime(960);
  const CEvntAccessor accessor(evnt);
  EXPECT_EQ(accessor.getTime(), 960u);
  EXPECT_EQ(accessor.getDataSize(), 3u);

  u64 time = 0, size = 0;
  u8 status = 0, metaType = 0;
  // One byte larger than the room of 3 passed below. An exact fit must be accepted, and the fourth
  // byte must keep its marker.
  u8 buf[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  ASSERT_TRUE(accessor.getLongMessageEvent(time, status, metaType, buf, 3, size));
  EXPECT_EQ(time, 960u);
  EXPECT_EQ(status, 0xFF);
  EXPECT_EQ(metaType, 0x06);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(buf, buf + 3), "ABC");
  EXPECT_EQ(buf[3], kUntouched);

  // Three bytes do not fit into two, so nothing is copied, not even the part that would fit. The
  // size stays 77 and does not report the length needed; a caller gets that from getDataSize.
  u8 small[2] = {kUntouched, kUntouched};
  size = 77;
  EXPECT_FALSE(accessor.getLongMessageEvent(time, status, metaType, small, 2, size));
  EXPECT_EQ(small[0], kUntouched);
  EXPECT_EQ(size, 77u);
  // The room of 3 would be enough here, so the refusal is due to the null pointer alone.
  EXPECT_FALSE(accessor.getLongMessageEvent(time, status, metaType, nullptr, 3, size));

  // No data and a room of 0 is a valid copy of nothing, so an end-of-track event must pass and
  // report size 0.
  const CEvnt empty = makeEvent(meta(0x2F, {}));
  EXPECT_TRUE(CEvntAccessor(empty).getLongMessageEvent(time, status, metaType, buf, 0, size));
  EXPECT_EQ(size, 0u);
}

// A plain copy of an event's fields for comparison. The data is a std::string, which keeps zero
// bytes and compares its length as well.
struct Fields {
  u64 time;
  u8 ch, status, metaType, p0, p1, p2, p3;
  std::string data;
};

Fields fieldsOf(const CEvnt& evnt) {
  Fields f{};
  evnt.getTime(f.time);
  evnt.getCh(f.ch);
  evnt.getStatus(f.status);
  evnt.getMetaType(f.metaType);
  evnt.getPost(f.p0, f.p1, f.p2, f.p3);
  // The size must be fetched first, because getData copies into the string and the string has to
  // be large enough by then.
  u64 size = 0;
  evnt.getSize(size);
  f.data.resize(size);
  evnt.getData(f.data.data(), size, size);
  return f;
}

// An event whose every field differs from what the editors write.
CEvnt prefilledEvent() {
  // Each setter leaves some of these alone: a channel message must keep meta type 0x51 and "xyz",
  // a long message must keep channel 9 and the bytes 1, 2, 3, 4.
  CEvnt evnt;
  evnt.setTime(1);
  evnt.setCh(9);
  evnt.setStatus(0xC0);
  evnt.setMetaType(0x51);
  evnt.setPost(1, 2, 3, 4);
  evnt.setData("xyz", 3);
  return evnt;
}

// Guards the editor storing out-of-range values, or undoing the fields it set before
// a refusal, or touching the meta type and data of the event.
TEST(EventEditAccessor, ChannelMessage) {
  struct Case {
    const char* name;
    u8 ch, d1, d2;
    bool ok;
    Fields expected;
  };
  // The rows show how far the editor gets. Channel 16 is refused with only the time changed. A bad
  // data byte is refused after time, channel and status were stored, but before any of the four
  // data bytes, so 1, 2, 3, 4 stay. An accepted message also sets the last two data bytes to 0.
  const Case cases[] = {
      {"Accepted", 5, 60, 100, true, {1000, 5, 0x90, 0x51, 60, 100, 0, 0, "xyz"}},
      {"Channel16", 16, 60, 100, false, {1000, 9, 0xC0, 0x51, 1, 2, 3, 4, "xyz"}},
      {"DataByte80", 5, 0x80, 100, false, {1000, 5, 0x90, 0x51, 1, 2, 3, 4, "xyz"}},
      {"SecondByte80", 5, 60, 0x80, false, {1000, 5, 0x90, 0x51, 1, 2, 3, 4, "xyz"}},
  };
  for (const Case& c : cases) {
    CEvnt evnt = prefilledEvent();
    EXPECT_EQ(CEvntEditAccessor(evnt).setChMessageEvent(1000, c.ch, 0x90, c.d1, c.d2), c.ok)
        << c.name;
    const Fields f = fieldsOf(evnt);
    const Fields& e = c.expected;
    EXPECT_EQ(f.time, e.time) << c.name;
    EXPECT_EQ(f.ch, e.ch) << c.name;
    EXPECT_EQ(f.status, e.status) << c.name;
    EXPECT_EQ(f.metaType, e.metaType) << c.name;
    // Compared as vectors, so that a failure prints the four bytes together.
    EXPECT_EQ((std::vector<u8>{f.p0, f.p1, f.p2, f.p3}), (std::vector<u8>{e.p0, e.p1, e.p2, e.p3}))
        << c.name;
    EXPECT_EQ(f.data, e.data) << c.name;
  }
}

// Guards the long-message editor: it copies the data (the caller's buffer may go),
// keeps channel and data bytes, and refuses a null source that claims bytes.
TEST(EventEditAccessor, LongMessage) {
  CEvnt evnt = prefilledEvent();
  {
    // The source is overwritten with zeros and then goes out of scope. If the event had kept the
    // pointer instead of a copy, the data would no longer read "End".
    std::vector<u8> text = {'E', 'n', 'd'};
    EXPECT_TRUE(CEvntEditAccessor(evnt).setLongMessageEvent(2000, 0xFF, 0x06, text.data(), 3));
    text.assign(3, 0);
  }
  Fields f = fieldsOf(evnt);
  EXPECT_EQ(f.time, 2000u);
  EXPECT_EQ(f.status, 0xFF);
  EXPECT_EQ(f.metaType, 0x06);
  EXPECT_EQ(f.data, "End");
  EXPECT_EQ(f.ch, 9);
  EXPECT_EQ((std::vector<u8>{f.p0, f.p1, f.p2, f.p3}), (std::vector<u8>{1, 2, 3, 4}));

  // The refusal comes late: time and status already hold the new values although the call returns
  // false, so a caller cannot take the event as unchanged.
  EXPECT_FALSE(CEvntEditAccessor(evnt).setLongMessageEvent(3000, 0xF0, 0, nullptr, 5));
  f = fieldsOf(evnt);
  EXPECT_EQ(f.time, 3000u);
  EXPECT_EQ(f.status, 0xF0);
  EXPECT_EQ(f.data, "End") << "a refused copy leaves the old data";

  // A null source is allowed when it claims no bytes, and it empties the data and does not keep
  // the old "End".
  EXPECT_TRUE(CEvntEditAccessor(evnt).setLongMessageEvent(3000, 0xFF, 0x2F, nullptr, 0));
  EXPECT_EQ(fieldsOf(evnt).data, "");
}

}  // namespace
