#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A keyboard on the far side of the transfer dialogue. It answers on a thread of its own,
// as the MIDI input would, with replies laid out as an instrument sends them: support
// state and limits, media, folder listings, free memory, deletes, and file reception with a
// flow reply per verified packet. Scripts make it busy, silent, cancelling or wrong.
class InstrumentSimulator {
 public:
  using Bytes = std::vector<uint8_t>;
  using ReplySink = std::function<void(const uint8_t* bytes, uint32_t length)>;

  struct Entry {
    std::string name;
    bool folder = false;
    Bytes data;
  };
  struct Medium {
    std::string name;
    uint8_t kind = 0;
    uint8_t attribute = 0;
  };
  struct Packet {
    uint32_t number;
    uint32_t packedBytes;
  };

  // What to do with the next requests of a kind instead of answering normally.
  enum class Action { Silent, Cancel, Status, Raw, Busy };
  struct Override {
    Action action = Action::Silent;
    uint8_t status = 1;      // Status: the status byte
    uint64_t errorCode = 0;  // Status: the error code of its tail
    Bytes raw;               // Raw: the reply itself
    int skip = 0;            // requests of the kind answered normally first
    int times = 1;           // how many requests it applies to; -1 for all
  };
  static Override silent(int skip = 0) { return make(Action::Silent, skip, 1); }
  static Override cancel(int skip = 0) { return make(Action::Cancel, skip, 1); }
  static Override busy(int times) { return make(Action::Busy, 0, times); }
  static Override raw(Bytes reply, int skip = 0) {
    Override o = make(Action::Raw, skip, 1);
    o.raw = std::move(reply);
    return o;
  }
  static Override statusReply(uint8_t st, uint64_t code) {
    Override o = make(Action::Status, 0, 1);
    o.status = st;
    o.errorCode = code;
    return o;
  }

  // Request kinds for scripts and the log.
  static constexpr const char* kSupport = "support";
  static constexpr const char* kModeQuery = "modeQuery";
  static constexpr const char* kModeSet = "modeSet";
  static constexpr const char* kSupportInfo = "supportInfo";
  static constexpr const char* kExtensions = "extensions";
  static constexpr const char* kModelName = "modelName";
  static constexpr const char* kMedia = "media";
  static constexpr const char* kFindFirst = "findFirst";
  static constexpr const char* kFindNext = "findNext";
  static constexpr const char* kMemory = "memory";
  static constexpr const char* kDelete = "delete";
  static constexpr const char* kDumpHeader = "dumpHeader";
  static constexpr const char* kPacket = "packet";
  static constexpr const char* kEndOfFile = "endOfFile";
  static constexpr const char* kFlowCancel = "flowCancel";
  static constexpr const char* kIdentity = "identity";

  explicit InstrumentSimulator(ReplySink sink);
  ~InstrumentSimulator();
  InstrumentSimulator(const InstrumentSimulator&) = delete;
  InstrumentSimulator& operator=(const InstrumentSimulator&) = delete;

  // Any thread: one message from the application.
  void receive(const uint8_t* bytes, uint32_t length);
  // True once every message received so far has been answered.
  bool waitIdle(std::chrono::milliseconds deadline);

  // Set-up, before a transfer runs.
  void setSupportState(uint8_t state);
  void setModeOn(bool on);
  void setMaxPacketSize(uint32_t size);
  void setTimeOutMs(uint32_t ms);
  void setMaxPathLength(uint32_t length);
  void setMaxFileNameLength(uint32_t length);
  void setModelName(std::string name);
  void setMedia(std::vector<Medium> media);
  void setFreeBytes(uint64_t bytes);
  void addEntry(const std::string& folder, Entry entry);
  void script(const std::string& kind, Override override);

  // What happened.
  bool modeOn();
  std::vector<std::string> requests();
  size_t count(const std::string& kind);
  std::vector<Packet> packets();
  // The file's bytes in the folder, when it exists.
  bool file(const std::string& folder, const std::string& name, Bytes* data);

 private:
  struct Reception {
    bool active = false;
    std::string folder;
    std::string name;
    uint32_t size = 0;
    uint32_t expected = 0;
    Bytes packed;
  };

  static Override make(Action action, int skip, int times) {
    Override o;
    o.action = action;
    o.skip = skip;
    o.times = times;
    return o;
  }
  void run();
  std::vector<Bytes> answer(const Bytes& m);
  std::vector<Bytes> answerCommand(const Bytes& m, const std::string& kind);
  std::vector<Bytes> answerPacket(const Bytes& m);
  std::string kindOf(const Bytes& m) const;
  bool applyOverride(const std::string& kind, const Bytes& m, std::vector<Bytes>* out);
  std::vector<Entry>& folder(const std::string& path);
  Bytes listingReply(const Bytes& m);

  ReplySink sink_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Bytes> inbox_;
  bool busy_ = false;
  bool stop_ = false;

  uint8_t supportState_ = 1;
  bool modeOn_ = false;
  uint32_t maxPacketSize_ = 256;
  uint32_t timeOutMs_ = 200;
  uint32_t maxPathLength_ = 255;
  uint32_t maxFileNameLength_ = 250;
  uint32_t maxFileSize_ = 16 * 1024 * 1024;
  std::string modelName_ = "SIM-1";
  std::vector<Medium> media_;
  uint64_t freeBytes_ = 1 << 20;
  std::map<std::string, std::vector<Entry>> folders_;  // keyed by upper-cased path
  std::map<std::string, std::vector<Override>> scripts_;
  std::map<std::string, int> seen_;
  std::vector<std::string> requests_;
  std::vector<Packet> packets_;
  std::vector<Entry> listing_;
  size_t listingNext_ = 0;
  Reception reception_;

  std::thread thread_;
};
