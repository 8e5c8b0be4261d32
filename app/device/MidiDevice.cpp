/*
 * Holds the lists of MIDI inputs and outputs, one device slot and one callback per input, and a
 * single selected output. A device is selected by its list number, then opened, used and closed;
 * refreshing rebuilds the lists and drops the selections. lock_ guards lists and devices, while
 * received messages go through two static atomic function pointers without it. Failures return a
 * step number, in some cases combined with the result of an inner step.
 */
#include "app/device/MidiDevice.h"

#include "app/device/CdeviceFactory.h"
#include "app/device/DeviceCallback.h"

QSharedPointer<MidiDevice> g_midiDevice;

std::atomic<MidiDevice::ShortMessageCallback> MidiDevice::shortCallback_{nullptr};
std::atomic<MidiDevice::LongMessageCallback> MidiDevice::longCallback_{nullptr};

namespace {

enum InitializeStep : unsigned {
  kNoFactory = 1,
  kNoInputManager = 2,
  kNoOutputManager = 3,
  kRefresh = 8,
  kInputs = 9,
};
enum InputsStep : unsigned { kNoInput = 1, kNoCallback = 2 };
// Steps shared by the select, open and close functions.
enum DeviceStep : unsigned { kBadNumber = 1, kNotMade = 2 };

}  // namespace

Result MidiDevice::createInstance() {
  enum Step : unsigned { kInitialize = 2 };
  if (!g_midiDevice.isNull()) return kOk;
  // Stored before initialize() runs, because refreshLocked() calls sharedFromThis(), which needs a
  // QSharedPointer to own the object already.
  g_midiDevice = QSharedPointer<MidiDevice>(new MidiDevice);
  const Result r = g_midiDevice->initialize();
  return r == kOk ? kOk : failStep(kInitialize, r);
}

MidiDevice::~MidiDevice() {
  // Devices go before the managers: an output device may use a port that its manager's destructor
  // disposes.
  callbacks_.clear();
  outDevice_.reset();
  inDevices_.clear();
  outInfos_.clear();
  inInfos_.clear();
  outManager_.reset();
  inManager_.reset();
}

Result MidiDevice::initialize() {
  auto factory = Meridel::CdeviceFactory::getInstance();
  if (factory.isNull()) return failStep(kNoFactory);
  QSharedPointer<DeviceCallback> firstCallback;
  {
    std::lock_guard lock(lock_);
    inManager_ = factory->getMidiInDeviceManager();
    if (inManager_.isNull()) return failStep(kNoInputManager);
    outManager_ = factory->getMidiOutDeviceManager();
    if (outManager_.isNull()) return failStep(kNoOutputManager);
    const Result r = refreshLocked();
    if (r != kOk) return failStep(kRefresh, r);
    if (inputCount_ == 0) return failStep(kInputs, failStep(kNoInput));
    // callbacks_ has one entry per input after the refresh, so the count test above makes front()
    // valid.
    firstCallback = callbacks_.front();
    if (firstCallback.isNull()) return failStep(kInputs, failStep(kNoCallback));
  }
  // Outside the lock: the callback's own lock waits for a delivery in progress.
  firstCallback->setMidiTimeStamp(true);
  return kOk;
}

Result MidiDevice::refreshDeviceLists() {
  std::lock_guard lock(lock_);
  return refreshLocked();
}

Result MidiDevice::refreshLocked() {
  inInfos_.clear();
  outInfos_.clear();
  if (inManager_) inManager_->getDeviceInfoList(inInfos_);
  if (outManager_) outManager_->getDeviceInfoList(outInfos_);
  inputCount_ = static_cast<int>(inInfos_.size());
  // Released, not closed: a device closes itself when its last reference goes.
  inDevices_.assign(inInfos_.size(), {});
  outDevice_.reset();
  callbacks_.clear();
  // The callbacks hold their owner weakly; a strong pointer would form a cycle, as callbacks_
  // belongs to the owner.
  QWeakPointer<MidiDevice> self = sharedFromThis();
  for (int n = 0; n < inputCount_; ++n) {
    // The list position becomes the input number that the application's callbacks receive.
    callbacks_.push_back(QSharedPointer<DeviceCallback>::create(self, static_cast<uint8_t>(n)));
  }
  return kOk;
}

void MidiDevice::releaseInput(size_t n) {
  if (inDevices_[n]) inDevices_[n]->close();
  inDevices_[n].reset();
}

Result MidiDevice::closeAllDevices() {
  std::lock_guard lock(lock_);
  for (size_t n = 0; n < inDevices_.size(); ++n) releaseInput(n);
  if (outDevice_) outDevice_->close();
  outDevice_.reset();
  return kOk;
}

Result MidiDevice::selectMidiInDevice(int n) {
  std::lock_guard lock(lock_);
  // The number is checked before anything closes, so a wrong one leaves every input alone.
  enum Step : unsigned { kNotInList = 1, kNoSlot = 2, kSlotCallback = 3, kMake = 4 };
  if (n < 0 || static_cast<size_t>(n) >= inInfos_.size()) return failStep(kNotInList);
  if (n >= inputCount_) return failStep(kNoSlot);
  const auto slot = static_cast<size_t>(n);
  // The old device closes before its successor is made, so a failure from here on leaves the slot
  // empty.
  releaseInput(slot);
  if (slot >= callbacks_.size() || callbacks_[slot].isNull()) return failStep(kSlotCallback);
  QWeakPointer<Meridel::CmidiInCallbackIF> callback = callbacks_[slot];
  inDevices_[slot] = inManager_->createDevice(inInfos_[slot], callback);
  return inDevices_[slot].isNull() ? failStep(kMake) : kOk;
}

Result MidiDevice::openMidiInDevice(int n) {
  std::lock_guard lock(lock_);
  enum Step : unsigned { kOpen = 3 };
  if (n < 0 || n >= inputCount_) return failStep(kBadNumber);
  auto& device = inDevices_[static_cast<size_t>(n)];
  if (device.isNull()) return failStep(kNotMade);
  return device->open() ? kOk : failStep(kOpen);
}

Result MidiDevice::closeMidiInDevice(int n) {
  std::lock_guard lock(lock_);
  enum Step : unsigned { kClose = 2 };
  if (n < 0 || n >= inputCount_) return failStep(kBadNumber);
  auto& device = inDevices_[static_cast<size_t>(n)];
  // Closing an empty slot counts as success. Otherwise the slot is emptied even if close() fails,
  // so the input must be selected again before it can be opened.
  if (device.isNull()) return kOk;
  const bool closed = device->close();
  device.reset();
  return closed ? kOk : failStep(kClose);
}

Result MidiDevice::selectMidiOutDevice(int n) {
  std::lock_guard lock(lock_);
  // Here the current output closes before the number is checked, unlike for inputs, so a wrong
  // number leaves no output selected.
  if (outDevice_) outDevice_->close();
  outDevice_.reset();
  if (n < 0 || static_cast<size_t>(n) >= outInfos_.size()) return failStep(kBadNumber);
  outDevice_ = outManager_->createDevice(outInfos_[static_cast<size_t>(n)]);
  return outDevice_.isNull() ? failStep(kNotMade) : kOk;
}

Result MidiDevice::openMidiOutDevice() {
  std::lock_guard lock(lock_);
  enum Step : unsigned { kNotSelected = 1, kOpen = 2 };
  if (outDevice_.isNull()) return failStep(kNotSelected);
  return outDevice_->open() ? kOk : failStep(kOpen);
}

Result MidiDevice::closeMidiOutDevice() {
  std::lock_guard lock(lock_);
  if (outDevice_.isNull()) return kOk;
  enum Step : unsigned { kClose = 2 };
  const bool closed = outDevice_->close();
  outDevice_.reset();
  return closed ? kOk : failStep(kClose);
}

void MidiDevice::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                  uint64_t microseconds) {
  // The lock is held through the send, so another thread cannot close or replace the output
  // through this object midway. With no output selected, the message is dropped without a report.
  std::lock_guard lock(lock_);
  if (outDevice_) outDevice_->sendShortMessage(status, data1, data2, microseconds);
}

void MidiDevice::sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) {
  if (data == nullptr || length <= 0) return;
  std::lock_guard lock(lock_);
  if (outDevice_) outDevice_->sendLongMessage(data, length, microseconds);
}

std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> MidiDevice::getInputInfos() {
  std::lock_guard lock(lock_);
  // The caller gets a copy whose shared pointers keep the entries alive through a refresh, though
  // their positions may then no longer fit the new list.
  return inInfos_;
}

std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> MidiDevice::getOutputInfos() {
  std::lock_guard lock(lock_);
  return outInfos_;
}

QSharedPointer<Meridel::CmidiOutDeviceIF> MidiDevice::getOutputDevice() {
  std::lock_guard lock(lock_);
  // The caller's reference keeps the device alive, but selecting another output still closes it.
  return outDevice_;
}

void MidiDevice::setShortMessageCallback(ShortMessageCallback callback) {
  shortCallback_ = callback;
}

void MidiDevice::setLongMessageCallback(LongMessageCallback callback) {
  longCallback_ = callback;
}

void MidiDevice::deliverShortMessage(int device, uint8_t status, uint8_t data1, uint8_t data2,
                                     uint64_t microseconds) {
  // Loaded once, so the test and the call use the same pointer even if it is replaced in between;
  // the old function may then still run.
  if (auto callback = shortCallback_.load()) callback(device, status, data1, data2, microseconds);
}

void MidiDevice::deliverLongMessage(int device, const uint8_t* data, int length,
                                    uint64_t microseconds) {
  if (auto callback = longCallback_.load()) callback(device, data, length, microseconds);
}
