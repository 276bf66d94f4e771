#pragma once

#include "tools/sampleserver/SampleReply.h"

#include <functional>
#include <mutex>
#include <optional>

namespace sampleserver {

// An answer a route gives later, keeping no thread meanwhile: the route returns
// SampleReply::answerLater(it) at once and keeps the object where whoever will have the answer
// finds it (another request, a timer of the server's); that one gives it with answer(), from any
// thread. The first answer counts; later ones do nothing, and so does one for a request that has
// gone (its client left, the server stopped).
class SampleLater {
public:
    // False when it had been answered already.
    bool answer(SampleReply reply);
    bool isAnswered() const;

    // The server's side: deliver is given the answer once, at once when it has come already.
    void whenAnswered(std::function<void(SampleReply)> deliver);

private:
    mutable std::mutex mutex_;
    bool answered_ = false;
    std::optional<SampleReply> waiting_;
    std::function<void(SampleReply)> deliver_;
};

} // namespace sampleserver
