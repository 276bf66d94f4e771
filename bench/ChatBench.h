#pragma once

// The chat/ benchmarks: a text message's delivery through the relay on loopback, against a plain
// HTTP round trip to the same server, and the relay under many clients.
void registerChatBenchmarks();
