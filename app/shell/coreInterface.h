#pragma once

#include <vector>

#include "core/convert/ModelMode.h"

class TavirelCore;
class modelModeMngr;
class variConverterInfoLst;

// The process-wide conversion objects, built before main in this order and destroyed after
// it in reverse: the facade, the model-mode manager over it (TRA and TRB, TRB current) and
// the preview style image. Everything here runs on the UI thread.
extern TavirelCore gTavirelCore;
extern modelModeMngr gModelModeMngr;
// The audition image section play builds and loads into the engine; empty until then.
extern std::vector<unsigned char> previewStyleImage;

// Paths are NUL-terminated UCS-4 text (QString::toUcs4). Results are the facade's codes;
// the message of a failure is the facade's getStrErr.
int openSmfFile(const wchar_t* path);
// Always 0; writes 1 into out while openSmfFile runs, else 0.
int isOpeningSmf(int* out);
int exportStyFile(const wchar_t* path);
// A two-variation style under the smaller keyboards' fixed limit, whatever mode is current.
int exportStyFileQlf1_0(const wchar_t* path, const variConverterInfoLst& list);
bool hasStyleData();
// True when the style has at least one of Main A to Main D: without one it cannot be saved.
bool getStyleSectionAreas(TavirelCore& core);
// Stops the style preview when an image is loaded and its sequencer runs; always 0.
int stopStylePreviewIfRunning();
// Replaces out by a new TRA and a new TRB mode, in index order; the caller owns them.
void makeModelModeList(std::vector<ModelMode*>& out);
