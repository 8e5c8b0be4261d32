#include "core/project/MarkerStringCandidates.h"

namespace {

std::string normalised(std::string_view text, bool caseSensitive, bool blankSensitive) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!blankSensitive && c == ' ') continue;
    // Lowered by hand: std::tolower follows the global locale, which the
    // application may change, and marker matching must not depend on it.
    if (!caseSensitive && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c);
  }
  return out;
}

}  // namespace

MarkerStringCandidates::MarkerStringCandidates(std::initializer_list<const char*> texts) {
  for (const char* text : texts) texts_.emplace_back(text);
}

bool MarkerStringCandidates::in(std::string_view text, bool caseSensitive,
                                bool blankSensitive) const {
  const std::string given = normalised(text, caseSensitive, blankSensitive);
  for (const std::string& accepted : texts_) {
    if (normalised(accepted, caseSensitive, blankSensitive) == given) return true;
  }
  return false;
}
