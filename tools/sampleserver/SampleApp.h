#pragma once

namespace sampleserver {

class SampleServer;

// Everything the sample server plays for the app: the accounts, codes, wallet, course lists,
// filters and registration, as qxapp and qx-sampleserver serve them.
void installSampleApp(SampleServer& server);

} // namespace sampleserver
