/*
 * Writes the payment fields that are set into the order text, one key="value" pair each. pairs()
 * fixes their order, with the extra pairs last, and both description() and hasQuotableValues()
 * read that list, so the check covers the same values that are written.
 */
#include "payment/Order.h"

std::vector<std::pair<std::string, std::string>> Order::pairs() const
{
    const std::pair<const char*, const Field*> fields[] = {
        {"partner", &partner_},         {"seller_id", &seller_},         {"out_trade_no", &tradeNO_},
        {"subject", &productName_},     {"body", &productDescription_},  {"total_fee", &amount_},
        {"notify_url", &notifyURL_},    {"service", &service_},          {"payment_type", &paymentType_},
        {"_input_charset", &inputCharset_}, {"it_b_pay", &itBPay_},     {"show_url", &showUrl_},
        {"sign_date", &rsaDate_},       {"app_id", &appID_},
    };
    std::vector<std::pair<std::string, std::string>> set;
    for (const auto& [key, field] : fields) {
        // A field set to an empty string still counts as set and gives a pair such as body="".
        if (*field)
            set.emplace_back(key, **field);
    }
    set.insert(set.end(), extraParams_.begin(), extraParams_.end());
    return set;
}

std::string Order::description() const
{
    // Every pair but the partner's opens with "&", whether or not a pair stands before it.
    const auto set = pairs();
    std::string text;
    for (size_t i = 0; i < set.size(); ++i)
        text += (i == 0 && partner_ ? "" : "&") + set[i].first + "=\"" + set[i].second + "\"";
    return text;
}

bool Order::hasQuotableValues() const
{
    for (const auto& pair : pairs()) {
        if (pair.second.find_first_of("\"&") != std::string::npos)
            return false;
    }
    // An order with no pairs passes too.
    return true;
}
