/*
 * Turns one channel's mixer values into project XML lines and back. Only msb, lsb, pro and volume
 * make the trip; the other fields are neither written nor read here.
 */
#include "core/project/mixerCh.h"

#include "core/model/infoCommonDecorator.h"
#include "core/project/XmlNodes.h"

void mixerCh::setUnset() {
  flag = 0;
  msb = lsb = pro = volume = pan = reverb = chorus = variation = kUnset;
}

Result mixerCh::convToXml(const std::string& name, int number,
                          std::vector<std::string>& lines) const {
  // -1 stands for an element without a number; any other value becomes the "no" attribute.
  if (number == -1) {
    lines.push_back(infoCommonDecorator::formatXmlLine("<%s>\n", name.c_str()));
  } else {
    lines.push_back(infoCommonDecorator::formatXmlLine("<%s no=\"%d\">\n", name.c_str(), number));
  }
  lines.push_back(infoCommonDecorator::formatXmlLine("  <msb>%d</msb>\n", msb));
  lines.push_back(infoCommonDecorator::formatXmlLine("  <lsb>%d</lsb>\n", lsb));
  lines.push_back(infoCommonDecorator::formatXmlLine("  <pro>%d</pro>\n", pro));
  lines.push_back(infoCommonDecorator::formatXmlLine("  <volume>%d</volume>\n", volume));
  lines.push_back(infoCommonDecorator::formatXmlLine("</%s>\n", name.c_str()));
  return kOk;
}

Result mixerCh::parseXml(const std::vector<tXmlElement>& children) {
  for (const tXmlElement& child : children) {
    u8* field = nullptr;
    if (child.name == "msb") {
      field = &msb;
    } else if (child.name == "lsb") {
      field = &lsb;
    } else if (child.name == "pro") {
      field = &pro;
    } else if (child.name == "volume") {
      field = &volume;
    }
    int value = 0;
    // A missing, empty or rejected value leaves the field as it was, so calling setUnset first
    // lets absent ones show as kUnset. Of repeated elements the last accepted one wins.
    if (field != nullptr && !child.text.empty() &&
        infoCommonDecorator::getNumInRangeFromXmlText(child.text.front(), 0, 255, value)) {
      *field = static_cast<u8>(value);
    }
  }
  return kOk;
}
