#pragma once

// Builds the channel-assignment chunk of a style from the style under
// construction and joins it to the style's sequence. One builder per target
// format; a builder lives for one image and owns nothing but its error text.

#include <string>
#include <vector>

#include "core/model/CCtabData.h"
#include "core/model/types.h"
#include "core/project/CFabricateSec.h"
#include "core/project/tAsgnInfo.h"

class CasmCombiner {
 public:
  CasmCombiner() = default;
  CasmCombiner(const CasmCombiner&) = delete;
  CasmCombiner& operator=(const CasmCombiner&) = delete;
  virtual ~CasmCombiner() = default;

  // image holds the sequence on entry and the whole style on success; on
  // failure it is empty and getErrorText says why.
  virtual bool build(const CFabricateSec& /*style*/, std::vector<unsigned char>& /*image*/) {
    return false;
  }
  // Fills a new record with the target's defaults for the assignment.
  virtual void setCTabData(CCtabData* /*record*/, const tAsgnInfo* /*asgn*/) {}

  const std::string& getErrorText() const { return strErr_; }

 protected:
  std::string strErr_;
};
