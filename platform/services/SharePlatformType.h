#pragma once

namespace platform {

// The share kit's platform codes. 997 and 998 are the WeChat and QQ apps as registered;
// sharing picks one of their targets (22/23 and 24/6).
enum SharePlatformType : int {
    SharePlatformTypeSinaWeibo = 1,
    SharePlatformSubTypeQZone = 6,
    SharePlatformTypeFacebook = 10,
    SharePlatformTypeTwitter = 11,
    SharePlatformSubTypeWechatSession = 22,
    SharePlatformSubTypeWechatTimeline = 23,
    SharePlatformSubTypeQQFriend = 24,
    SharePlatformTypeWechat = 997,
    SharePlatformTypeQQ = 998,
};

} // namespace platform
