#pragma once

// Section numbers as songs and styles count them, for the cases that name a section.

inline constexpr int kMainA = 0, kMainB = 1, kMainC = 2, kMainD = 3;
inline constexpr int kFillAA = 4, kFillBB = 5;
inline constexpr int kIntroA = 8, kIntroB = 9;
inline constexpr int kEndingA = 12;
inline constexpr int kFillAB = 16, kBreak = 17;
