#pragma once

// Verdicts of the extraction check: what the application answers the engine and
// the song conversion for an event it may keep, drop or replace. Callers and
// stored expectations compare the numbers, so they never change.
enum ExtractVerdict : int {
  kExtractKeep = 0,          // write the event as it stands
  kExtractDrop = 1,          // leave the event out
  kExtractReplace = 2,       // write the returned value instead
  kExtractReplaceLevel = 3,  // the same, for a volume or variation-send level
};
