#pragma once

// The names of the events the chat's cells and bubbles raise up the responder chain to the chat
// screen; each carries "message", the row's MessageModel (a shared_ptr), and the extras named.
namespace ChatRouterEvents {

inline constexpr const char* kMessageKey = "message";

inline constexpr const char* kHeadImageTap = "kRouterEventChatHeadImageTapEventName";
// "kShouldResendCell": the cell (a shared_ptr to IMChatViewCell).
inline constexpr const char* kResendButtonTap = "kResendButtonTapEventName";
inline constexpr const char* kResendCellKey = "kShouldResendCell";
inline constexpr const char* kBubbleTap = "kRouterEventChatCellBubbleTapEventName";
inline constexpr const char* kImageBubbleTap = "kRouterEventImageBubbleTapEventName";
inline constexpr const char* kVideoTap = "kRouterEventChatCellVideoTapEventName";
inline constexpr const char* kAudioBubbleTap = "kRouterEventAudioBubbleTapEventName";
inline constexpr const char* kLocationBubbleTap = "kRouterEventLocationBubbleTapEventName";
// "url": the link's address (std::string).
inline constexpr const char* kTextURLTap = "kRouterEventTextURLTapEventName";
// "text": the robot menu entry (std::string).
inline constexpr const char* kMenuTap = "kRouterEventMenuTapEventName";

} // namespace ChatRouterEvents
