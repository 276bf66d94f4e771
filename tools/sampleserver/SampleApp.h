#pragma once

namespace sampleserver {

class SampleServer;

// Every route the app asks, with the sample data behind them: what qxapp's built-in server and
// qx-sampleserver serve alike. printCodes prints each verification code as it is sent.
void installSampleApp(SampleServer& server, bool printCodes);

} // namespace sampleserver
