/*
 * Plays the instrument's side of a file transfer held in system-exclusive messages. receive()
 * queues a message; the thread in run() takes one at a time, names its kind, lets a scripted
 * override act first and otherwise builds the replies from the simulator's state, then hands them
 * to the sink. An upload needs its order: a dump header opens the reception, packets extend it,
 * and the end of file stores it in a folder. One mutex guards the state and is released while the
 * sink runs.
 */
#include "tests/support/InstrumentSimulator.h"

#include <algorithm>
#include <cctype>

namespace {

using Bytes = InstrumentSimulator::Bytes;

// The simulator's own 7-bit packing, written apart from the application's so that a fault
// in one does not hide in the other.
Bytes pack(const Bytes& data) {
  // Up to seven bytes follow a header that holds their top bits, the first byte's at 0x40: 80 01
  // becomes 40 00 01.
  Bytes out;
  for (size_t group = 0; group < data.size(); group += 7) {
    const size_t header = out.size();
    out.push_back(0);
    for (size_t j = 0; j < 7 && group + j < data.size(); ++j) {
      const uint8_t b = data[group + j];
      if (b >= 0x80) out[header] = static_cast<uint8_t>(out[header] + (0x40 >> j));
      out.push_back(b % 0x80);
    }
  }
  return out;
}

Bytes unpack(const uint8_t* packed, size_t n) {
  Bytes out;
  for (size_t group = 0; group < n; group += 8) {
    const uint8_t header = packed[group];
    // Counting from 1 puts the first byte's top bit at 0x40, as pack() does. The last group may be
    // short, and a header with nothing after it gives no bytes.
    for (size_t j = 1; j < 8 && group + j < n; ++j) {
      const bool top = (header & (0x80 >> j)) != 0;
      out.push_back(static_cast<uint8_t>(packed[group + j] + (top ? 0x80 : 0)));
    }
  }
  return out;
}

Bytes textBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

std::string upper(std::string text) {
  // toupper() is undefined for negative values, which a plain char above 0x7F can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Writes base-128 digits, the highest first, and drops what does not fit: 300 in two digits is 02
// 2C.
void digits(Bytes* out, uint64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) out->push_back((value >> (7 * i)) & 0x7F);
}

void length14(Bytes* out, size_t n) {
  out->push_back((n >> 7) & 0x7F);
  out->push_back(n & 0x7F);
}

// Starts a message with its three fixed bytes; the spare place reserved is for the end byte that
// finish() adds.
Bytes head(std::initializer_list<uint8_t> tail) {
  Bytes out;
  out.reserve(tail.size() + 4);
  for (uint8_t b : {uint8_t{0xF0}, uint8_t{0x43}, uint8_t{0x50}}) out.push_back(b);
  for (uint8_t b : tail) out.push_back(b);
  return out;
}

Bytes finish(Bytes m) {
  m.push_back(0xF7);
  return m;
}

// In this simulator 0 accepts a header or packet, 3 confirms a stored file and 5 refuses.
Bytes flow(uint8_t k) {
  return finish(head({0x00, 0x03, k}));
}

// Status 0 ends right after st; any other adds the code in two digits and an empty text. status(1,
// 66) ends in 01 02 00 42 00 00 before the closing byte.
Bytes status(uint8_t st, uint64_t code) {
  Bytes m = head({0x00, 0x05, 0x7F, 0x01, st});
  if (st != 0) {
    m.push_back(2);
    digits(&m, code, 2);
    length14(&m, 0);
  }
  return finish(m);
}

// The path of a packed field that starts with its 14-bit length at `pos`, up to its NUL.
std::string packedText(const Bytes& m, size_t pos) {
  // A length field or text that would run past the message gives an empty path instead of a read
  // beyond its end.
  if (pos + 2 > m.size()) return {};
  const size_t n = (m[pos] << 7) | m[pos + 1];
  if (pos + 2 + n > m.size()) return {};
  const Bytes text = unpack(m.data() + pos + 2, n);
  return std::string(text.begin(), std::find(text.begin(), text.end(), 0));
}

// The folder keeps its trailing separator: "A/B.MID" splits into "A/" and "B.MID". Without a
// separator the folder is empty.
void splitPath(const std::string& path, std::string* folder, std::string* name) {
  const size_t cut = path.find_last_of("\\/");
  *folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  *name = cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

InstrumentSimulator::InstrumentSimulator(ReplySink sink)
    : sink_(std::move(sink)), media_{{"USER", 1, 0}}, thread_([this] { run(); }) {}

// Messages still queued are dropped, but join() waits for a sink call in progress.
InstrumentSimulator::~InstrumentSimulator() {
  {
    std::lock_guard lock(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// Copies the bytes and returns before any answer is made, so the caller may reuse its buffer.
void InstrumentSimulator::receive(const uint8_t* bytes, uint32_t length) {
  {
    std::lock_guard lock(lock_);
    inbox_.emplace_back(bytes, bytes + length);
  }
  changed_.notify_all();
}

// The inbox is already empty while the last message is being answered; busy_ covers that time
// until the sink has every reply. Called from within the sink, this can only run out its deadline.
bool InstrumentSimulator::waitIdle(std::chrono::milliseconds deadline) {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, deadline, [this] { return inbox_.empty() && !busy_; });
}

void InstrumentSimulator::run() {
  std::unique_lock lock(lock_);
  while (true) {
    changed_.wait(lock, [this] { return stop_ || !inbox_.empty(); });
    if (stop_) return;
    const Bytes m = std::move(inbox_.front());
    inbox_.pop_front();
    busy_ = true;
    const std::vector<Bytes> replies = answer(m);
    // The sink runs without the lock, so it may call receive() or a getter without locking itself
    // out.
    lock.unlock();
    for (const Bytes& reply : replies) sink_(reply.data(), static_cast<uint32_t>(reply.size()));
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

// An empty kind means the message is neither logged nor answered, while "other" is logged and can
// be scripted. The size check allows the reads up to m[6].
std::string InstrumentSimulator::kindOf(const Bytes& m) const {
  if (m.size() >= 5 && m[1] == 0x7E && m[3] == 0x06 && m[4] == 0x01) return kIdentity;
  if (m.size() < 7 || m[1] != 0x43) return {};
  // Must come before the group is read: in a packet m[4] and m[5] hold its length.
  if (m[3] == 0x01) return kPacket;
  const uint8_t group = m[4];
  const uint8_t command = m[5];
  if (group == 0x00) {
    switch (command) {
      case 0x00:
        return kSupport;
      case 0x01:
        return m[6] == 0x01 ? kModeQuery : kModeSet;
      case 0x02:
        return kSupportInfo;
      case 0x06:
        return kExtensions;
      case 0x07:
        return kModelName;
    }
  }
  if (group == 0x03 && command == 0x02) return kEndOfFile;
  if (group == 0x03 && command == 0x04) return kFlowCancel;
  if (group == 0x05) {
    switch (command) {
      case 0x01:
        return kDelete;
      case 0x04:
        return kFindFirst;
      case 0x05:
        return kFindNext;
      case 0x06:
        return kMemory;
      case 0x0B:
        return kMedia;
    }
  }
  if (group == 0x06 && command == 0x01) return kDumpHeader;
  return "other";
}

// The first override in the list whose skip has been reached acts. With skip 1 and times 1, the
// first request is answered normally, the second by the override and the third normally again.
// Requests of a kind are counted only once a script for that kind exists.
bool InstrumentSimulator::applyOverride(const std::string& kind, const Bytes& m,
                                        std::vector<Bytes>* out) {
  auto found = scripts_.find(kind);
  if (found == scripts_.end()) return false;
  const int seen = seen_[kind]++;
  for (auto it = found->second.begin(); it != found->second.end(); ++it) {
    Override& o = *it;
    if (seen < o.skip) continue;
    switch (o.action) {
      // Like Cancel, Status and Raw, this takes the place of the normal handling, so a packet met
      // this way is not added to the reception.
      case Action::Silent:
        break;
      case Action::Cancel:
        out->push_back(finish(head({0x00, 0x00, 0x04, 0x02})));
        break;
      case Action::Status:
        out->push_back(status(o.status, o.errorCode));
        break;
      case Action::Raw:
        out->push_back(o.raw);
        break;
      case Action::Busy: {
        out->push_back(finish(head({0x00, 0x00, 0x05, 0x02})));
        // Calls the builders directly, because going through answer() would log the request twice
        // and apply the scripts again.
        std::vector<Bytes> normal = kind == kPacket ? answerPacket(m) : answerCommand(m, kind);
        out->insert(out->end(), normal.begin(), normal.end());
        break;
      }
    }
    // An override that starts with times 0 never runs out. Erasing invalidates both it and o,
    // hence the return straight after.
    if (o.times > 0 && --o.times == 0) found->second.erase(it);
    return true;
  }
  return false;
}

std::vector<Bytes> InstrumentSimulator::answer(const Bytes& m) {
  const std::string kind = kindOf(m);
  if (kind.empty()) return {};
  // Logged before the overrides, so a request that gets no reply is still counted.
  requests_.push_back(kind);
  std::vector<Bytes> out;
  if (applyOverride(kind, m, &out)) return out;
  if (kind == kIdentity) {
    return {{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}};
  }
  return kind == kPacket ? answerPacket(m) : answerCommand(m, kind);
}

// Paths match without regard to case. An unknown path becomes an empty folder rather than an
// error.
std::vector<InstrumentSimulator::Entry>& InstrumentSimulator::folder(const std::string& path) {
  return folders_[upper(path)];
}

// Gives one entry per call and moves on; past the end it answers status 1 with code 66. Echoing
// m[5] lets it serve both the first and the next request.
Bytes InstrumentSimulator::listingReply(const Bytes& m) {
  if (listingNext_ >= listing_.size()) return status(1, 66);
  const Entry& entry = listing_[listingNext_++];
  Bytes r = head({0x00, 0x05, m[5], 0x01, static_cast<uint8_t>(entry.folder ? 0x10 : 0x20)});
  const std::string time = "20261216120000";
  r.insert(r.end(), time.begin(), time.end());
  // The number of digits, then the size in that many, enough for 35 bits.
  r.push_back(5);
  digits(&r, entry.data.size(), 5);
  const Bytes name = pack(textBytes(entry.name));
  length14(&r, name.size());
  r.insert(r.end(), name.begin(), name.end());
  return finish(r);
}

// Runs on the simulator's thread with the lock held. An empty result means that the kind gets no
// reply.
std::vector<Bytes> InstrumentSimulator::answerCommand(const Bytes& m, const std::string& kind) {
  if (kind == kSupport) {
    return {
        finish(head({0x00, 0x00, 0x00, 0x02, supportState_, static_cast<uint8_t>(media_.size())}))};
  }
  if (kind == kModeQuery)
    return {finish(head({0x00, 0x00, 0x01, 0x02, static_cast<uint8_t>(modeOn_ ? 1 : 0)}))};
  if (kind == kModeSet) {
    // A message too short to hold the value switches the mode off.
    modeOn_ = m.size() > 7 && m[7] == 1;
    return {finish(head({0x00, 0x00, 0x01, 0x02, static_cast<uint8_t>(modeOn_ ? 1 : 0)}))};
  }
  if (kind == kSupportInfo) {
    // Built apart from the message because its length, 48 bytes here, goes in front of it as a
    // single byte.
    Bytes body = {0, 0, 0, 0, 0};                                   // 4 unused, no skipped entries
    body.insert(body.end(), {0x01, 0x78, 0x1F, 0x3F, 0, 0, 0, 0});  // capabilities
    body.push_back(0);
    digits(&body, maxPathLength_, 4);
    digits(&body, maxFileNameLength_, 4);
    body.insert(body.end(), 12, 0);
    digits(&body, timeOutMs_, 4);
    digits(&body, maxPacketSize_, 4);
    body.push_back(5);
    digits(&body, maxFileSize_, 5);
    Bytes r = head({0x00, 0x00, 0x02, 0x02, static_cast<uint8_t>(body.size())});
    r.insert(r.end(), body.begin(), body.end());
    return {finish(r)};
  }
  if (kind == kModelName) {
    const Bytes name = pack(textBytes(modelName_));
    // The single length byte leaves room for 127 packed bytes, which a name of 111 characters
    // fills.
    Bytes r = head({0x00, 0x00, 0x07, 0x02, static_cast<uint8_t>(name.size())});
    r.insert(r.end(), name.begin(), name.end());
    return {finish(r)};
  }
  if (kind == kMedia) {
    // A request without an index asks for the first medium.
    const size_t index = m.size() > 7 ? m[7] : 0;
    if (index >= media_.size()) return {status(1, 2)};
    const Medium& medium = media_[index];
    const Bytes name = pack(textBytes(medium.name));
    Bytes r = head({0x00, 0x05, 0x0B, 0x01, medium.kind, medium.attribute});
    length14(&r, name.size());
    r.insert(r.end(), name.begin(), name.end());
    return {finish(r)};
  }
  if (kind == kFindFirst) {
    std::string pattern = packedText(m, 8);
    // Cutting the pattern leaves the folder with its trailing separator, the same form splitPath()
    // gives, so uploaded files are listed under the same key.
    if (pattern.size() >= 3) pattern.resize(pattern.size() - 3);  // "*.*"
    listing_ = folder(pattern);
    listingNext_ = 0;
    return {listingReply(m)};
  }
  if (kind == kFindNext) return {listingReply(m)};
  if (kind == kMemory) {
    Bytes r = head({0x00, 0x05, 0x06, 0x01, 5});
    digits(&r, freeBytes_, 5);
    return {finish(r)};
  }
  if (kind == kDelete) {
    std::string dir;
    std::string name;
    splitPath(packedText(m, 8), &dir, &name);
    auto& entries = folder(dir);
    // Names match in any case, and a folder is never deleted this way.
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return !e.folder && upper(e.name) == upper(name);
    });
    if (it == entries.end()) return {status(1, 1)};
    entries.erase(it);
    return {status(0, 0)};
  }
  if (kind == kDumpHeader) {
    // Ensures that the size digits, the path's length at 19 and 20 and one byte more are present.
    if (m.size() < 22) return {flow(5)};
    // A new header discards whatever an unfinished upload had gathered.
    reception_ = Reception{};
    reception_.active = true;
    reception_.size = 0;
    // Reads back what digits() writes: 00 00 00 02 2C is 300.
    for (int i = 8; i <= 12; ++i) reception_.size = (reception_.size << 7) | m[i];
    splitPath(packedText(m, 19), &reception_.folder, &reception_.name);
    return {flow(0)};
  }
  if (kind == kEndOfFile) {
    if (!reception_.active) return {flow(5)};
    reception_.active = false;
    // Unpacked only now, over all packets joined, since a group of eight may run across a packet
    // boundary.
    const Bytes data = unpack(reception_.packed.data(), reception_.packed.size());
    // The size promised in the header must match exactly, or nothing is stored.
    if (data.size() != reception_.size) return {flow(5)};
    auto& entries = folder(reception_.folder);
    // An upload replaces a file or folder of the same name in any case and brings its own
    // spelling.
    std::erase_if(entries, [&](const Entry& e) { return upper(e.name) == upper(reception_.name); });
    entries.push_back({reception_.name, false, data});
    return {flow(3)};
  }
  if (kind == kFlowCancel) reception_.active = false;
  return {};
}

// The count covers the bytes from m[6] to the last data byte, three of them ahead of the data; six
// bytes before, the checksum and the end byte make up the other eight. A refused packet leaves the
// reception as it was, so it can be sent again.
std::vector<Bytes> InstrumentSimulator::answerPacket(const Bytes& m) {
  if (!reception_.active || m.size() < 11) return {flow(5)};
  const size_t count = (m[4] << 7) | m[5];
  if (count < 3 || count + 8 != m.size()) return {flow(5)};
  unsigned sum = 0;
  for (size_t i = 6; i < 6 + count; ++i) sum += m[i];
  // Counted bytes and checksum must add up to a multiple of 128: a sum of 300 needs 84. The packet
  // number wraps at 128, so the 131st packet carries 2.
  if ((sum + m[6 + count]) % 128 != 0 || m[8] != reception_.expected % 128) return {flow(5)};
  packets_.push_back({m[8], static_cast<uint32_t>(count - 3)});
  reception_.packed.insert(reception_.packed.end(), m.begin() + 9, m.begin() + 6 + count);
  ++reception_.expected;
  return {flow(0)};
}

// The setters may be called while the thread runs: a message is answered wholly under the lock, so
// a change counts from the next one.
void InstrumentSimulator::setSupportState(uint8_t state) {
  std::lock_guard lock(lock_);
  supportState_ = state;
}
void InstrumentSimulator::setModeOn(bool on) {
  std::lock_guard lock(lock_);
  modeOn_ = on;
}
void InstrumentSimulator::setMaxPacketSize(uint32_t size) {
  std::lock_guard lock(lock_);
  maxPacketSize_ = size;
}
void InstrumentSimulator::setTimeOutMs(uint32_t ms) {
  std::lock_guard lock(lock_);
  timeOutMs_ = ms;
}
void InstrumentSimulator::setMaxPathLength(uint32_t length) {
  std::lock_guard lock(lock_);
  maxPathLength_ = length;
}
void InstrumentSimulator::setMaxFileNameLength(uint32_t length) {
  std::lock_guard lock(lock_);
  maxFileNameLength_ = length;
}
void InstrumentSimulator::setModelName(std::string name) {
  std::lock_guard lock(lock_);
  modelName_ = std::move(name);
}
void InstrumentSimulator::setMedia(std::vector<Medium> media) {
  std::lock_guard lock(lock_);
  media_ = std::move(media);
}
void InstrumentSimulator::setFreeBytes(uint64_t bytes) {
  std::lock_guard lock(lock_);
  freeBytes_ = bytes;
}
// The path needs its trailing separator, or listings, deletions and uploads will look under
// another key. Existing names are not checked.
void InstrumentSimulator::addEntry(const std::string& path, Entry entry) {
  std::lock_guard lock(lock_);
  folder(path).push_back(std::move(entry));
}
// Overrides for one kind are tried in the order they were added.
void InstrumentSimulator::script(const std::string& kind, Override override) {
  std::lock_guard lock(lock_);
  scripts_[kind].push_back(std::move(override));
}

bool InstrumentSimulator::modeOn() {
  std::lock_guard lock(lock_);
  return modeOn_;
}
std::vector<std::string> InstrumentSimulator::requests() {
  std::lock_guard lock(lock_);
  return requests_;
}
size_t InstrumentSimulator::count(const std::string& kind) {
  std::lock_guard lock(lock_);
  return static_cast<size_t>(std::count(requests_.begin(), requests_.end(), kind));
}
std::vector<InstrumentSimulator::Packet> InstrumentSimulator::packets() {
  std::lock_guard lock(lock_);
  return packets_;
}
// The folder is found in any case, but the file name must match exactly. When nothing is found,
// data is left untouched.
bool InstrumentSimulator::file(const std::string& path, const std::string& name, Bytes* data) {
  std::lock_guard lock(lock_);
  for (const Entry& e : folder(path)) {
    if (!e.folder && e.name == name) {
      *data = e.data;
      return true;
    }
  }
  return false;
}
