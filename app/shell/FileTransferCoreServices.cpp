/*
 * Binds the transfer worker's two hooks to the MIDI port map and the conversion core; a failed
 * image build returns false with the core's error text.
 */
#include "app/shell/FileTransferCoreServices.h"

#include "app/shell/MidiInterface.h"
#include "core/convert/TavirelCore.h"

FileTransferServices makeFileTransferServices(TavirelCore& core) {
  FileTransferServices services;
  services.isTransferDeviceSet = [] { return LF_Midi_IsFileTransferDeviceSet(); };
  services.makeStyImage = [&core](std::vector<uint8_t>* image, std::string* error) {
    if (!failed(core.makeStyImage(true, *image))) return true;
    *error = core.getStrErr();
    return false;
  };
  return services;
}
