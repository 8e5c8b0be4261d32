#pragma once

#include <string>

#include "core/model/types.h"

// Chord types the engine takes are 0-34 (34: no chord); the detector's further types fold
// onto them, 127 passes unchanged and anything else becomes major.
u8 foldChordType(int type);
// "C".."B" for 0-11 in the low byte, "X" otherwise.
std::string getChordRootName(int root);
// Name of the folded type; "X" outside the table.
std::string getChordTypeName(int type);
// "/C".."/B", "/X" otherwise.
std::string getOnBassName(int root);
// The table row without folding; empty above 58.
std::string getChordTypeNameAt(int index);
// Code 0-34 whose name is exactly the text; -1 when none.
int chordTypeIndexOfName(const std::string& text);
