#pragma once

#include <memory>
#include <string>

namespace sampleserver {

class SampleServer;

// Every route the app asks, with the sample data behind them: what qxapp's built-in server and
// qx-sampleserver serve alike. printCodes prints each verification code as it is sent.
void installSampleApp(SampleServer& server, bool printCodes);

// The sample server as qxapp runs it when no app server is set: every route, started on a free
// loopback port, and the app's settings pointed at it (pointAppAt); its sessions are kept in the
// app's home, as the app keeps its login there. printLog prints each request and verification
// code. Null when it cannot start.
std::unique_ptr<SampleServer> startSampleApp(bool printLog);

// Keeps in the home's SampleServer folder, and reads back, what must outlive a restart of the
// server beside its chat relay: the sessions, and what the store sold and which of it was
// credited. A purchase the app has yet to report is credited after a restart, and only once.
void keepSampleStateInHome(SampleServer& server);

// The server's bounds from the settings, for its next start: "server_upload_limit" and
// "server_form_limit" (bytes of a multipart upload and of any other body),
// "server_read_deadline" (seconds to read one request) and "server_header_deadline" (seconds for
// its headers to arrive); the built-in bounds where unset.
void applySampleServerSettings(SampleServer& server);

// Points the app's settings at the started server: the app server, the store's receipt checks,
// the top-up digest words (unless set) and the lesson cloud's account and upload key (unless set).
void pointAppAt(const SampleServer& server);

} // namespace sampleserver
