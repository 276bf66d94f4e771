/*
 * Ends queued payments, oldest first, either with an answer posted to the main loop or with none.
 */
#include "platform/services/AlipayKitControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/AlipayKit.h"

namespace platform {

const std::vector<AlipayPayment>& AlipayKitControl::payments() { return AlipayKit::payments(); }

size_t AlipayKitControl::waitingCount() { return AlipayKit::waiting().size(); }

bool AlipayKitControl::finishInApp(const std::string& resultStatus, const std::string& memo)
{
    auto& open = AlipayKit::waiting();
    if (open.empty())
        return false;
    // Moved out before pop_front destroys the entry that holds it.
    AlipayKit::CompletionBlock completion = std::move(open.front().completion);
    open.pop_front();
    Json result{{"resultStatus", resultStatus}, {"memo", memo}, {"result", ""}};
    // Takes the generation at posting time and compares it when run, so a reset in between
    // silences the answer. An empty completion is skipped too.
    RunLoop::main().post([completion = std::move(completion), result = std::move(result), sent = AlipayKit::generation()] {
        if (sent == AlipayKit::generation() && completion)
            completion(result);
    });
    return true;
}

bool AlipayKitControl::finishThroughScheme()
{
    auto& open = AlipayKit::waiting();
    if (open.empty())
        return false;
    open.pop_front();
    return true;
}

} // namespace platform
