#pragma once

// Cc03 section codes: a sequence marks a section start with control change 3
// whose value is 6 x variation + kind (0 Main, 1 own Fill In, 2 fill to the
// neighbouring variation, 3 Intro, 4 Ending). Also the default order in which
// sections are laid out one after another.

#include "core/model/types.h"

extern "C" {
// Section number 0-19 of a code, or -1.
s64 convFromCc03ToSection(u8 code);
// Code of a section number, or 255.
u8 convFromSectionToCc03(u64 section);
// Code of the section at a position of the default order, or 255.
u8 getDefaultCc03Oder(u8 position);
// Position of a section in the default order, or 255.
u8 convSectionToDefaultOrder(u8 section);
}
