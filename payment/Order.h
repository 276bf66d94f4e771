#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// An Alipay order, written out as the order text Alipay signs and pays: one key="value" pair for
// each field that is set, in a fixed order, joined by "&". Values go in as they are; a value
// holding a double quote or an ampersand would change what the text says, so the launcher asks
// hasQuotableValues() before it signs one.
class Order {
public:
    using Field = std::optional<std::string>;

    const Field& partner() const { return partner_; }
    void setPartner(std::string value) { partner_ = std::move(value); }
    const Field& seller() const { return seller_; }
    void setSeller(std::string value) { seller_ = std::move(value); }
    const Field& tradeNO() const { return tradeNO_; }
    void setTradeNO(std::string value) { tradeNO_ = std::move(value); }
    const Field& productName() const { return productName_; }
    void setProductName(std::string value) { productName_ = std::move(value); }
    const Field& productDescription() const { return productDescription_; }
    void setProductDescription(std::string value) { productDescription_ = std::move(value); }
    const Field& amount() const { return amount_; }
    void setAmount(std::string value) { amount_ = std::move(value); }
    const Field& notifyURL() const { return notifyURL_; }
    void setNotifyURL(std::string value) { notifyURL_ = std::move(value); }
    const Field& service() const { return service_; }
    void setService(std::string value) { service_ = std::move(value); }
    const Field& paymentType() const { return paymentType_; }
    void setPaymentType(std::string value) { paymentType_ = std::move(value); }
    const Field& inputCharset() const { return inputCharset_; }
    void setInputCharset(std::string value) { inputCharset_ = std::move(value); }
    const Field& itBPay() const { return itBPay_; }
    void setItBPay(std::string value) { itBPay_ = std::move(value); }
    const Field& showUrl() const { return showUrl_; }
    void setShowUrl(std::string value) { showUrl_ = std::move(value); }
    const Field& rsaDate() const { return rsaDate_; }
    void setRsaDate(std::string value) { rsaDate_ = std::move(value); }
    const Field& appID() const { return appID_; }
    void setAppID(std::string value) { appID_ = std::move(value); }
    // Further pairs after the fields, in their order.
    const std::vector<std::pair<std::string, std::string>>& extraParams() const { return extraParams_; }
    void setExtraParams(std::vector<std::pair<std::string, std::string>> pairs) { extraParams_ = std::move(pairs); }

    // partner="…"&seller_id="…"&out_trade_no="…"…: absent fields are skipped, so an order without
    // a partner begins with "&seller_id=".
    std::string description() const;
    // No value set, extra ones included, holds '"' or '&'.
    bool hasQuotableValues() const;

private:
    // The fields that are set, as key and value, in the order of the text.
    std::vector<std::pair<std::string, std::string>> pairs() const;

    Field partner_;
    Field seller_;
    Field tradeNO_;
    Field productName_;
    Field productDescription_;
    Field amount_;
    Field notifyURL_;
    Field service_;
    Field paymentType_;
    Field inputCharset_;
    Field itBPay_;
    Field showUrl_;
    Field rsaDate_;
    Field appID_;
    std::vector<std::pair<std::string, std::string>> extraParams_;
};
