#pragma once

#include <string>

// The spelled-out names of style parts 8-15 ("Rhythm1" ... "Phrase2") that usage events and
// questions to the user share; empty for any other number.
std::string stylePartLongName(int part);
