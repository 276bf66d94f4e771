#pragma once

// The screen/ and push/ benchmarks of the screens the README's walks reach, each opened in the
// app's own window as a finger opens it: screen/X until its replies are in, laid out and drawn;
// push/X (for screens pushed on a navigation stack) only to the first frame drawn after the tap.
// They start on the home tab's 发现 with the person logged in, and end there.
void registerWalkBenchmarks();
