#pragma once

// Note registers of the current step: the three lowest and the two highest held notes.

#include "core/model/types.h"

namespace fw {

void IAS_KEYINFO_DataInitAll();
void setBottomNote1(u8 note);
void setBottomNote2(u8 note);
void setBottomNote3(u8 note);
void setTopNote1(u8 note);
void setTopNote2(u8 note);
u8 getBottomNote1();
u8 getBottomNote2();
u8 getBottomNote3();
u8 getTopNote1();
u8 getTopNote2();
void set3BottomNotes();
void setTop2Notes();
u8 getVoiceCount();

}  // namespace fw
