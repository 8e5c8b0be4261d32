#pragma once

// The three project files the engine writes and reads, for cases that run over each.

#include <ostream>
#include <string>

#include "core/convert/calvento.h"

namespace projectforms {

using ProjectCall = Result (calvento::*)(const std::wstring&);

struct ProjectForm {
  const char* extension;
  ProjectCall save;
  ProjectCall open;
  // The older binary form keeps no analysed song: an open rebuilds it from the song.
  bool keepsAnalysedSong;
};

inline constexpr ProjectForm kProjectForms[] = {
    {"tvpl", &calvento::saveXmlZlibProject, &calvento::openXmlZlibProject, true},
    {"xml", &calvento::saveXmlProject, &calvento::openXmlProject, true},
    {"tvp", &calvento::saveProject, &calvento::openProject, false},
};

inline void PrintTo(const ProjectForm& form, std::ostream* out) {
  *out << form.extension;
}

}  // namespace projectforms
