#pragma once

// The server/ benchmarks: qx-sampleserver as a process of its own on two cores, loaded by the
// bench's own event-driven client (LoadConnection) on the others: small GETs from 100 keep-alive
// clients, 1,000 chat clients long-polling while messages flow, and hundreds of slow clients
// while a normal request and an upload go. Each reports the server's most threads and memory.
void registerServerBenchmarks();
