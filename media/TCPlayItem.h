#pragma once

#include "platform/services/PlayerCoreItem.h"

#include <cstdint>
#include <memory>
#include <string>

// One playable source of a lesson: its quality title ("标清", "高清", "超清") and its address.
// The core measures the duration and takes the start second with the play call, so fileID,
// startSeconds and duration are only carried.
class TCPlayItem : public platform::PlayerCoreItem {
public:
    static std::shared_ptr<TCPlayItem> create() { return std::make_shared<TCPlayItem>(); }

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    std::string url() const override { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& fileID() const { return fileID_; }
    void setFileID(std::string fileID) { fileID_ = std::move(fileID); }
    uint64_t startSeconds() const { return startSeconds_; }
    void setStartSeconds(uint64_t seconds) { startSeconds_ = seconds; }
    // 0: no limit.
    uint64_t limitSeconds() const override { return limitSeconds_; }
    void setLimitSeconds(uint64_t seconds) { limitSeconds_ = seconds; }
    uint64_t duration() const { return duration_; }
    void setDuration(uint64_t seconds) { duration_ = seconds; }

private:
    std::string type_;
    std::string url_;
    std::string fileID_;
    uint64_t startSeconds_ = 0;
    uint64_t limitSeconds_ = 0;
    uint64_t duration_ = 0;
};
