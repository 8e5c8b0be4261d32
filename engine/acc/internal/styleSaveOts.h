#pragma once

// Quick settings of a saved style: the OTSc chunk with one MTrk per OTS record, each a
// run of keyboard-parameter, controller and TQ messages rebuilt from the record.

#include <array>

#include "core/model/types.h"

namespace fw {

// Path prefix of the factory data; pad paths below it are stored absolute.
inline constexpr std::array<char, 10> kFactoryPathPrefix = {'f', 'a', 'c', 't', 'o',
                                                            'r', 'y', ':', '/', '/'};

u8 acc_BSaveStyleOTS();
u8 acc_VWriteOTSData(u8 n);
// 0x7F when at least one OTS record is present, else 0.
u8 acc_BChkOTSData();
// The style's database record step on its own: 1 when done, 2 when the block filled.
u8 acc_BSaveStyleTWP();
u32 acc_LWriteStyleTWP(u32 used);

}  // namespace fw
