#pragma once

// What the app tells the user of a disk too full for its data: the recorder before it films, and
// the app at the first write the disk refuses.
inline constexpr const char* kStorageFullText = "手机存储空间不足，请打开设置进行清理！";
