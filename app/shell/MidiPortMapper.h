#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The input port slots of the application, each naming one MIDI input device or none (-1),
// and the opening and closing that keeps the devices in step with them.
//
// The map is changed on the UI thread and read for every message on the receive thread: a
// reader takes the current immutable copy, which apply replaces as a whole.
class MidiPortMapper {
 public:
  using Map = std::vector<int>;
  using ShortCallback = void (*)(int slot, int status, int data1, int data2, uint64_t microseconds);
  using LongCallback = void (*)(int slot, const uint8_t* data, int length, uint64_t microseconds);

  virtual ~MidiPortMapper() = default;

  int reset(int slotTotal);
  // One result per input device of the current list.
  int resetDeviceResults();
  // Opens what the request names and no slot had, closes what no slot names any more; the
  // caller's vector comes back holding the per-slot results. 0, or 1 when anything failed.
  int apply(std::vector<int>& requested);
  int setPortDevices(int count, int* devices);
  int getPortDevices(int count, int* devices) const;
  int slotCount() const { return static_cast<int>(current()->size()); }
  // The next apply opens every requested device again (after the lists were refreshed).
  void setReopenAll() { reopenAll_ = true; }

  std::shared_ptr<const Map> current() const;
  // Hands one message to `callback` once for every slot of `map` naming `device`.
  static void dispatchShortMessage(const Map& map, ShortCallback callback, int device, int status,
                                   int data1, int data2, uint64_t microseconds);
  static void dispatchLongMessage(const Map& map, LongCallback callback, int device,
                                  const uint8_t* data, int length, uint64_t microseconds);

 private:
  void publish(Map map);

  mutable std::mutex publishLock_;
  std::shared_ptr<const Map> current_ = std::make_shared<const Map>();
  Map requested_;
  Map slotResults_;
  std::vector<int> deviceResults_;
  bool reopenAll_ = false;
};

extern MidiPortMapper g_midiPortMapper;
