#include "app/device/internal/FileAudioSystem.h"

#include <unistd.h>

#include <cstring>

namespace Meridel {

namespace {

constexpr int kWavChannels = 2;
constexpr int kWavHeaderBytes = 44;

void putLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// RIFF header of 32-bit float stereo; its sizes follow the frames written.
void wavHeader(uint8_t* header, uint32_t sampleRate, uint64_t frames) {
  const uint32_t dataBytes = static_cast<uint32_t>(frames * kWavChannels * sizeof(float));
  std::memcpy(header, "RIFF", 4);
  putLe(header + 4, 36 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  putLe(header + 16, 16, 4);
  putLe(header + 20, 3, 2);  // IEEE float
  putLe(header + 22, kWavChannels, 2);
  putLe(header + 24, sampleRate, 4);
  putLe(header + 28, sampleRate * kWavChannels * sizeof(float), 4);
  putLe(header + 32, kWavChannels * sizeof(float), 2);
  putLe(header + 34, 32, 2);
  std::memcpy(header + 36, "data", 4);
  putLe(header + 40, dataBytes, 4);
}

}  // namespace

FileAudioSystem::FileAudioSystem(QString output)
    : path_(output == QStringLiteral("null") ? QString() : std::move(output)) {}

FileAudioSystem::~FileAudioSystem() {
  renderer_.stop();
  closeFile();
}

bool FileAudioSystem::deviceIds(std::vector<uint32_t>& ids) {
  ids = {kDeviceId};
  return true;
}

bool FileAudioSystem::deviceProperties(uint32_t deviceId, AudioDeviceProperties& properties) {
  if (deviceId != kDeviceId) return false;
  properties.name =
      path_.isEmpty() ? QStringLiteral("Null Output") : QStringLiteral("WAV File Output");
  properties.linearFloatPacked = true;
  properties.bufferChannels = {kWavChannels};
  properties.minFrames = 16;
  properties.maxFrames = 16384;
  properties.sampleRates = {44100, 48000};
  return true;
}

bool FileAudioSystem::bufferFrameSize(uint32_t deviceId, int& frames) {
  std::lock_guard lock(lock_);
  frames = bufferFrames_;
  return deviceId == kDeviceId;
}

bool FileAudioSystem::setBufferFrameSize(uint32_t deviceId, int frames) {
  std::lock_guard lock(lock_);
  if (deviceId != kDeviceId || frames <= 0 || procId_ != 0) return false;
  bufferFrames_ = frames;
  return true;
}

bool FileAudioSystem::nominalSampleRate(uint32_t deviceId, double& rate) {
  std::lock_guard lock(lock_);
  rate = sampleRate_;
  return deviceId == kDeviceId;
}

bool FileAudioSystem::setNominalSampleRate(uint32_t deviceId, double rate) {
  std::lock_guard lock(lock_);
  if (deviceId != kDeviceId || !(rate > 0) || procId_ != 0) return false;
  sampleRate_ = rate;
  return true;
}

// One procedure at a time: the device is a single output.
uint64_t FileAudioSystem::createIOProc(uint32_t deviceId, AudioIOProc proc) {
  std::lock_guard lock(lock_);
  if (deviceId != kDeviceId || procId_ != 0 || !proc) return 0;
  proc_ = std::move(proc);
  procId_ = 1;
  return procId_;
}

bool FileAudioSystem::startIO(uint32_t deviceId, uint64_t procId) {
  {
    std::lock_guard lock(lock_);
    if (deviceId != kDeviceId || procId != procId_ || procId == 0) return false;
    samples_.assign(static_cast<size_t>(bufferFrames_) * kWavChannels, 0.0f);
    if (!path_.isEmpty() && !openFile()) return false;
  }
  const auto period =
      std::chrono::nanoseconds(static_cast<long long>(1e9 * bufferFrames_ / sampleRate_));
  renderer_.start(period, 0, [this] { return renderCycle(); });
  return true;
}

bool FileAudioSystem::stopIO(uint32_t deviceId, uint64_t procId) {
  if (deviceId != kDeviceId || procId != procId_ || procId == 0) return false;
  renderer_.stop();
  std::lock_guard lock(lock_);
  closeFile();
  return true;
}

bool FileAudioSystem::destroyIOProc(uint32_t deviceId, uint64_t procId) {
  std::lock_guard lock(lock_);
  if (deviceId != kDeviceId || procId != procId_ || procId == 0) return false;
  proc_ = nullptr;
  procId_ = 0;
  return true;
}

bool FileAudioSystem::renderCycle() {
  AudioBuffer buffer{kWavChannels, static_cast<int>(samples_.size() * sizeof(float)),
                     samples_.data()};
  if (proc_(kDeviceId, std::span<AudioBuffer>(&buffer, 1)) != 0) {
    std::fill(samples_.begin(), samples_.end(), 0.0f);
  }
  if (file_ == nullptr) return true;
  const size_t written = std::fwrite(samples_.data(), sizeof(float), samples_.size(), file_);
  framesWritten_ += written / kWavChannels;
  if (written != samples_.size()) return false;
  // About once a second of sound the header catches up, so a file read while it grows, or
  // left by a kill, plays whole to that point. This thread already writes the file.
  if (!seekable_ || framesWritten_ - framesInHeader_ < static_cast<uint64_t>(sampleRate_)) {
    return true;
  }
  return rewriteHeader();
}

bool FileAudioSystem::putHeader() {
  uint8_t header[kWavHeaderBytes];
  wavHeader(header, static_cast<uint32_t>(sampleRate_), framesWritten_);
  return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

// The data goes out first: the header never counts frames the file does not hold yet.
bool FileAudioSystem::rewriteHeader() {
  const bool whole = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
                     putHeader() && std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
  if (whole) framesInHeader_ = framesWritten_;
  return whole;
}

// A pipe (a player or encoder taking the sound as it comes) cannot go back to the header: it
// gets the opening header only and the frames after it, never a second header. The opening
// header goes out at once, so a session killed before its first sound leaves a whole file.
bool FileAudioSystem::openFile() {
  file_ = std::fopen(path_.toLocal8Bit().constData(), "wb");
  if (file_ == nullptr) return false;
  framesWritten_ = 0;
  framesInHeader_ = 0;
  seekable_ = ::lseek(::fileno(file_), 0, SEEK_CUR) >= 0;
  return putHeader() && std::fflush(file_) == 0;
}

void FileAudioSystem::closeFile() {
  if (file_ == nullptr) return;
  if (seekable_) rewriteHeader();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace Meridel
