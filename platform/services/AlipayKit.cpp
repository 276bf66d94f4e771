/*
 * Keeps the payments of a simulated kit in process-wide statics: payOrder records each order and
 * queues its completion without answering it.
 */
#include "platform/services/AlipayKit.h"

namespace platform {

std::vector<AlipayPayment>& AlipayKit::payments()
{
    static std::vector<AlipayPayment> handed;
    return handed;
}

std::deque<AlipayKit::Waiting>& AlipayKit::waiting()
{
    static std::deque<Waiting> open;
    return open;
}

unsigned& AlipayKit::generation()
{
    static unsigned current = 0;
    return current;
}

void AlipayKit::payOrder(const std::string& orderString, const std::string& scheme, CompletionBlock completion)
{
    AlipayPayment payment{orderString, scheme};
    // Copied here first, because the next line moves the payment away.
    payments().push_back(payment);
    waiting().push_back({std::move(payment), std::move(completion)});
}

void AlipayKit::resetForTesting()
{
    payments().clear();
    waiting().clear();
    // Answers already posted carry the old number and drop themselves.
    ++generation();
}

} // namespace platform
