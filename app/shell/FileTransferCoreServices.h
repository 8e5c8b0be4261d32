#pragma once

#include "app/device/transfer/FileTransferWorker.h"

class TavirelCore;

// The worker's services over the application's conversion core and MIDI port map. The
// core must outlive the worker: the image is built from the transfer thread.
FileTransferServices makeFileTransferServices(TavirelCore& core);
