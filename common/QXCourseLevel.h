#pragma once

#include <string>

// The course level code: 3 advanced, 2 intermediate, anything else beginner; each with its word
// and its badge picture.
namespace QXCourseLevel {

inline std::string word(int level) { return level == 3 ? "高级" : level == 2 ? "中级" : "初级"; }

inline std::string imageName(int level) { return level == 3 ? "high_level" : level == 2 ? "mid_level" : "basic_level"; }

} // namespace QXCourseLevel
