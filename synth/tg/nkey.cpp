/*
 * Builds a note key in its default state.
 */
#include "synth/tg/nkey.h"

NKEY_C::NKEY_C() = default;
