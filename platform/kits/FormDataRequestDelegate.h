#pragma once

namespace platform {

class FormDataRequest;

// What a form request tells its delegate, always on the main loop: how much of the form has gone
// out (0 to 1) while it sends, then exactly one of finished or failed.
class FormDataRequestDelegate {
public:
    virtual ~FormDataRequestDelegate() = default;

    virtual void requestSentProgress(FormDataRequest& request, float fraction) {}
    virtual void requestFinished(FormDataRequest& request) {}
    virtual void requestFailed(FormDataRequest& request) {}
};

} // namespace platform
