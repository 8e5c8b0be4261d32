#include "app/device/CmidiOutDevice_SoftSynth.h"

#include "app/device/CdeviceFactory.h"
#include "app/device/SoftSynthRetirement.h"

CmidiOutDevice_SoftSynth::CmidiOutDevice_SoftSynth(const uint8_t* waveData, int length)
    : CmidiOutDevice_SoftSynth(Meridel::CdeviceFactory::getInstance()->createSTGProcessor(),
                               waveData, length) {}

CmidiOutDevice_SoftSynth::CmidiOutDevice_SoftSynth(QSharedPointer<iSTGProcessorIF> processor,
                                                   const uint8_t* waveData, int length)
    : processor_(SoftSynthRetirement::share(std::move(processor))) {
  if (processor_.isNull()) return;
  loaded_ = processor_->load(waveData, length);
  processor_->setSampleRate(static_cast<float>(processor_->getSampleRate()));
  callback_ =
      SoftSynthRetirement::share(QSharedPointer<SoftSynthCallBack>::create(processor_.toWeakRef()));
}

// A block in progress keeps the callback and the processor to its end, then queues them for
// a later free; those of earlier devices are freed here.
CmidiOutDevice_SoftSynth::~CmidiOutDevice_SoftSynth() {
  if (processor_) processor_->reset();
  callback_.reset();
  processor_.reset();
  SoftSynthRetirement::freeRetired();
}

bool CmidiOutDevice_SoftSynth::close() {
  if (processor_) processor_->reset();
  return true;
}

bool CmidiOutDevice_SoftSynth::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                                uint64_t) {
  return !processor_.isNull() && processor_->sendShortMessage(status, data1, data2);
}

bool CmidiOutDevice_SoftSynth::sendLongMessage(const uint8_t* data, int length, uint64_t) {
  return !processor_.isNull() && processor_->sendLongMessage(data, length);
}

// The synthesizer queues nothing, so forgetting future messages means silencing it.
bool CmidiOutDevice_SoftSynth::flush() {
  if (processor_) processor_->reset();
  return false;
}
