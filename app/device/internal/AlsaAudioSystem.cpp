/*
 * Plays rendered audio through ALSA PCMs and answers questions about them by device id. Listing
 * the PCMs assigns the ids, and the other calls look them up in devices_ under lock_. Buffer size
 * and rate are stored per device and reach ALSA when startIO opens the PCM. A Stream ties one I/O
 * procedure to one PCM: its thread asks the procedure for a block of samples and writes that block
 * until ALSA has taken it all.
 */
#include "app/device/internal/AlsaAudioSystem.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/device/internal/PacedRenderThread.h"
#include "app/device/internal/alsaDiagnostics.h"

namespace Meridel {

namespace {

constexpr int kPcmChannels = 2;
// Periods asked of the PCM's buffer: with 1024 frames each, 4096 frames or about 93 ms at 44100
// Hz.
constexpr unsigned int kPeriods = 4;

// The plug layer converts format, rate and channels for any PCM below it.
QByteArray plugName(const QString& name) {
  // The quotes keep a name with its own colon and comma one argument of plug: hw:0,0 becomes
  // plug:'hw:0,0'.
  return "plug:'" + name.toUtf8() + "'";
}

std::vector<QString> playbackPcmNames() {
  std::vector<QString> names;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0) return names;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* direction = snd_device_name_get_hint(*hint, "IOID");
    // No direction means both.
    if (name != nullptr && (direction == nullptr || std::string_view(direction) == "Output")) {
      names.push_back(QString::fromUtf8(name));
    }
    // The hint strings are malloc'd copies that the caller owns; a missing one is null, which free
    // accepts.
    std::free(name);
    std::free(direction);
  }
  snd_device_name_free_hint(hints);
  return names;
}

// ALSA counts frames in an unsigned long, so a huge maximum such as 4294967295 is cut to INT_MAX
// instead of turning negative.
int clampedFrames(snd_pcm_uframes_t frames) {
  return static_cast<int>(std::min<snd_pcm_uframes_t>(frames, INT_MAX));
}

}  // namespace

// One open PCM and the thread that feeds it.
class AlsaAudioSystem::Stream {
 public:
  Stream(uint32_t deviceId, AudioIOProc proc) : deviceId_(deviceId), proc_(std::move(proc)) {}
  ~Stream() { stop(); }

  bool start(const QString& name, int frames, double rate) {
    if (pcm_ != nullptr) return false;
    if (snd_pcm_open(&pcm_, plugName(name).constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      pcm_ = nullptr;
      return false;
    }
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    unsigned int sampleRate = static_cast<unsigned int>(rate);
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(frames);
    unsigned int periods = kPeriods;
    // The first call fills hw with all the PCM can do, the setters narrow it, and the last call
    // installs the result, so the order matters. The near setters write back what they chose,
    // which may differ from what was asked.
    if (snd_pcm_hw_params_any(pcm_, hw) < 0 ||
        snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_FLOAT_LE) < 0 ||
        snd_pcm_hw_params_set_channels(pcm_, hw, kPcmChannels) < 0 ||
        snd_pcm_hw_params_set_rate_near(pcm_, hw, &sampleRate, nullptr) < 0 ||
        snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, nullptr) < 0 ||
        snd_pcm_hw_params_set_periods_near(pcm_, hw, &periods, nullptr) < 0 ||
        snd_pcm_hw_params(pcm_, hw) < 0) {
      // stop also serves a stream whose renderer has not started; it closes the PCM and clears
      // pcm_, so start can be tried again.
      stop();
      return false;
    }
    samples_.assign(static_cast<size_t>(frames) * kPcmChannels, 0.0f);
    frames_ = frames;
    // Uses the rate ALSA settled on, not the one requested: 1024 frames at 44100 Hz last
    // 23,219,954 ns.
    const auto periodLength = std::chrono::nanoseconds(
        static_cast<long long>(1e9 * frames / (sampleRate > 0 ? sampleRate : rate)));
    renderer_.start(periodLength, static_cast<int>(periods), [this] { return cycle(); });
    return true;
  }

  void stop() {
    // The renderer goes first, because cycle writes to pcm_ and must not meet a closed PCM.
    renderer_.stop();
    if (pcm_ != nullptr) {
      snd_pcm_drop(pcm_);
      snd_pcm_close(pcm_);
      pcm_ = nullptr;
    }
  }

 private:
  // Writer thread.
  bool cycle() {
    AudioBuffer buffer{kPcmChannels, static_cast<int>(samples_.size() * sizeof(float)),
                       samples_.data()};
    if (proc_(deviceId_, std::span<AudioBuffer>(&buffer, 1)) != 0) {
      // A procedure that answers an error may have left the block half filled or untouched, so
      // silence is played instead of old samples.
      std::fill(samples_.begin(), samples_.end(), 0.0f);
    }
    const float* data = samples_.data();
    for (snd_pcm_sframes_t left = frames_; left > 0;) {
      // A write may take fewer frames than offered; the loop goes on with the rest.
      snd_pcm_sframes_t written = snd_pcm_writei(pcm_, data, static_cast<snd_pcm_uframes_t>(left));
      if (written < 0) {
        // Recovery prepares the PCM again after an underrun or a suspend, and the same samples are
        // then retried. Other errors end the cycle with false.
        if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return false;
        continue;
      }
      left -= written;
      // ALSA counts frames but data steps over floats: 100 frames written move it by 200.
      data += written * kPcmChannels;
    }
    return true;
  }

  uint32_t deviceId_;
  AudioIOProc proc_;
  snd_pcm_t* pcm_ = nullptr;
  std::vector<float> samples_;
  int frames_ = 0;
  PacedRenderThread renderer_;
};

AlsaAudioSystem::AlsaAudioSystem() {
  routeAlsaErrorsToDebugLog();
}

// Defaulted here, where Stream is complete, since destroying streams_ needs its destructor.
AlsaAudioSystem::~AlsaAudioSystem() = default;

// Call with lock_ held and drop the pointer before releasing it: a push_back in deviceIds may move
// the devices.
AlsaAudioSystem::Device* AlsaAudioSystem::findDevice(uint32_t deviceId) {
  if (deviceId == 0 || deviceId > devices_.size()) return nullptr;
  return &devices_[deviceId - 1];
}

bool AlsaAudioSystem::deviceIds(std::vector<uint32_t>& ids) {
  const std::vector<QString> names = playbackPcmNames();
  std::lock_guard lock(lock_);
  ids.clear();
  for (const QString& name : names) {
    // A known name keeps its id. If "null" and "default" got 1 and 2 and "null" later disappears,
    // the list holds just 2, and "null" gets 1 again when it returns.
    auto known = std::find_if(devices_.begin(), devices_.end(),
                              [&](const Device& device) { return device.name == name; });
    if (known == devices_.end()) {
      devices_.push_back(Device{name});
      known = devices_.end() - 1;
    }
    ids.push_back(static_cast<uint32_t>(known - devices_.begin()) + 1);
  }
  return true;
}

bool AlsaAudioSystem::deviceProperties(uint32_t deviceId, AudioDeviceProperties& properties) {
  QString name;
  {
    std::lock_guard lock(lock_);
    const Device* device = findDevice(deviceId);
    if (device == nullptr) return false;
    name = device->name;
  }
  // Probing must not wait for a device another program holds.
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, plugName(name).constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) <
      0) {
    return false;
  }
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  snd_pcm_uframes_t minPeriod = 0;
  snd_pcm_uframes_t maxPeriod = 0;
  const bool probed = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
                      snd_pcm_hw_params_get_period_size_min(hw, &minPeriod, nullptr) >= 0 &&
                      snd_pcm_hw_params_get_period_size_max(hw, &maxPeriod, nullptr) >= 0;
  // properties is filled after a successful probe and stays untouched otherwise.
  if (probed) {
    properties.name = name;
    properties.linearFloatPacked =
        snd_pcm_hw_params_test_format(pcm, hw, SND_PCM_FORMAT_FLOAT_LE) == 0;
    properties.bufferChannels = {kPcmChannels};
    properties.minFrames = std::max(1, clampedFrames(minPeriod));
    properties.maxFrames = clampedFrames(maxPeriod);
    properties.sampleRates.clear();
    if (snd_pcm_hw_params_test_rate(pcm, hw, 44100, 0) == 0)
      properties.sampleRates.push_back(44100);
  }
  snd_pcm_close(pcm);
  return probed;
}

bool AlsaAudioSystem::bufferFrameSize(uint32_t deviceId, int& frames) {
  std::lock_guard lock(lock_);
  const Device* device = findDevice(deviceId);
  if (device == nullptr) return false;
  frames = device->bufferFrames;
  return true;
}

// Stored for the next startIO; a stream that is already running keeps its size.
bool AlsaAudioSystem::setBufferFrameSize(uint32_t deviceId, int frames) {
  std::lock_guard lock(lock_);
  Device* device = findDevice(deviceId);
  if (device == nullptr || frames <= 0) return false;
  device->bufferFrames = frames;
  return true;
}

bool AlsaAudioSystem::nominalSampleRate(uint32_t deviceId, double& rate) {
  std::lock_guard lock(lock_);
  const Device* device = findDevice(deviceId);
  if (device == nullptr) return false;
  rate = device->sampleRate;
  return true;
}

bool AlsaAudioSystem::setNominalSampleRate(uint32_t deviceId, double rate) {
  std::lock_guard lock(lock_);
  Device* device = findDevice(deviceId);
  // Written as a negation so that NaN is refused too.
  if (device == nullptr || !(rate > 0)) return false;
  device->sampleRate = rate;
  return true;
}

// Answers 0 on failure. Ids count up from 1 and are not reused, so an old id cannot reach a newer
// stream.
uint64_t AlsaAudioSystem::createIOProc(uint32_t deviceId, AudioIOProc proc) {
  std::lock_guard lock(lock_);
  if (findDevice(deviceId) == nullptr || !proc) return 0;
  const uint64_t id = nextProcId_++;
  streams_[id] = std::make_unique<Stream>(deviceId, std::move(proc));
  return id;
}

bool AlsaAudioSystem::startIO(uint32_t deviceId, uint64_t procId) {
  std::lock_guard lock(lock_);
  const Device* device = findDevice(deviceId);
  auto stream = streams_.find(procId);
  if (device == nullptr || stream == streams_.end()) return false;
  return stream->second->start(device->name, device->bufferFrames, device->sampleRate);
}

bool AlsaAudioSystem::stopIO(uint32_t, uint64_t procId) {
  std::lock_guard lock(lock_);
  auto stream = streams_.find(procId);
  if (stream == streams_.end()) return false;
  stream->second->stop();
  return true;
}

bool AlsaAudioSystem::destroyIOProc(uint32_t, uint64_t procId) {
  std::lock_guard lock(lock_);
  // Erasing destroys the Stream, whose destructor stops it, so a running procedure need not be
  // stopped first.
  return streams_.erase(procId) == 1;
}

}  // namespace Meridel
