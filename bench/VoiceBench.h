#pragma once

// The voice/ benchmarks: a minute of voice encoded from WAV to AMR and decoded back through the
// app's voice file functions, beside the same codec work done by calling opencore-amr in a bare
// loop over samples in memory (the floor).
void registerVoiceBenchmarks();
