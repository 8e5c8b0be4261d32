#pragma once

// Reading a style image's sequence track as a keyboard would: its sections by their markers.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CSmfStyle.h"
#include "core/model/CTrk.h"
#include "core/model/types.h"

namespace stylesequence {

// The text of a marker event; none for any other event.
inline std::optional<std::string> markerText(const CEvnt& e) {
  u8 status = 0, type = 0;
  e.getStatus(status);
  e.getMetaType(type);
  if (status != 0xFF || type != 0x06) return std::nullopt;
  u64 size = 0;
  e.getSize(size);
  std::string text(size, '\0');
  e.getData(text.data(), size, size);
  return text.substr(0, size);
}

// The volume messages of a channel, by the marker they follow (the section's set-up and any
// the section plays); a marker without any is left out.
inline std::map<std::string, std::vector<u8>> channelVolumes(const CSmfStyle& style, u8 ch) {
  std::map<std::string, std::vector<u8>> volumes;
  std::string marker;
  for (const CEvnt* event : style.getTrk(0)->getEvntList()) {
    if (const std::optional<std::string> text = markerText(*event)) {
      marker = *text;
      continue;
    }
    u8 status = 0, channel = 0, controller = 0, value = 0, unused = 0;
    event->getStatus(status);
    event->getCh(channel);
    event->getPost(controller, value, unused, unused);
    if (status == 0xB0 && channel == ch && controller == 7) volumes[marker].push_back(value);
  }
  return volumes;
}

}  // namespace stylesequence
