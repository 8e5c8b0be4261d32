#include "engine/chd/internal/chdTables.h"

namespace fw {

// Columns: interval 2, 5, 6, 10, and 1 or 11 semitones.
const std::array<std::array<u8, 5>, kChdPrevLast - kChdPrevFirst + 1> chd_btPrevChdType = {{
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // min
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // m6
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // m7
    {kChdMin7b5, kChdMin7b5, kChdDim, kChdMin7b5, kChdMinM7},  // m7b5
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // madd9
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // m7(9)
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // m7(11)
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // mM7
    {kChdMin7, kChdMin, kChdDim, kChdMin7, kChdMinM7},         // mM(9)
    {kChdMin7b5, kChdMin7b5, kChdDim, kChdMin7b5, kChdMinM7},  // dim
    {kChdMin7b5, kChdMin, kChdDim, kChdMin7b5, kChdMinM7},     // dim7
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7sus4
    {kChd7b5, kChd7b5, kChdMb5, kChd7b5, kChdM7},              // 7b5
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(9)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(#11)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(13)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(b9)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(b13)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7(#9)
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // M7aug
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 7aug
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 1+8
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 1+5
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // sus4
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // 1+2+5
    {kChdMaj, kChdMaj, kChdMb5, kChd7, kChdM7},                // cc
    {kChd7b5, kChd7b5, kChdMb5, kChd7b5, kChdM7},              // M7b5
    {kChd7b5, kChd7b5, kChdMb5, kChd7b5, kChdM7},              // Mb5
    {kChdMin7b5, kChdMin7b5, kChdDim, kChdMin7b5, kChdMinM7},  // mM7b5
}};

}  // namespace fw
