#pragma once

#include <array>
#include <string>
#include <vector>

// The five questions of the personal plan: two about daily life, then three about flexibility,
// build and level when the chosen interest is a martial art (isWs), or about the body otherwise.
// Answers are option indexes "0", "1" or "2"; each question starts on its default.
struct QXPlanQuestion {
    std::string name;
    std::array<std::string, 3> options;
    std::string defaultAnswer;
};

namespace QXPlanQuestions {

const std::vector<QXPlanQuestion>& forInterest(bool isWs);
std::vector<std::string> defaults(bool isWs);
// The option text an answer names; empty for an answer that names none.
std::string optionText(const QXPlanQuestion& question, const std::string& answer);

} // namespace QXPlanQuestions
