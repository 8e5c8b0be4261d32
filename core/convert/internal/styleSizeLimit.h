#pragma once

// Whether a finished style image fits a keyboard's size limit, and the text
// that tells the user it does not.

#include <optional>
#include <string>

#include "core/model/types.h"

enum class StyleSizeWording { kStyleImage, kTwoVariation };

// The error text when size is not below limit (both bytes); nothing when it fits.
std::optional<std::string> styleSizeLimitError(u64 size, s64 limit, StyleSizeWording wording);
