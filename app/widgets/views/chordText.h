#pragma once

// The chord text of the timeline's chord rows.

#include <QString>

#include "core/model/tChord.h"

// The shared chord name, except that a chord without root keeps the spelling of its root
// byte ("-x") and its suffix and bass, where the shared name writes "-" alone.
QString chordText(const tChord& chord);
