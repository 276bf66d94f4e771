/*
 * Holds the two fixed question sets and turns stored answers into their texts. Answers are matched
 * to questions by position, so reordering a table changes what an answer list means.
 */
#include "course/plan/QXPlanQuestions.h"

#include "platform/foundation/Json.h"

namespace QXPlanQuestions {

const std::vector<QXPlanQuestion>& forInterest(bool isWs)
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<QXPlanQuestion> martialArt = {
        {"运动频率", {"从不", "偶尔", "经常"}, "1"},
        {"职业类型", {"久坐", "久站", "体力活动"}, "0"},
        {"韧带", {"硬", "中", "软"}, "2"},
        {"体型", {"胖", "中", "瘦"}, "1"},
        {"训练级别", {"入门", "中级", "高级"}, "0"},
    };
    static const std::vector<QXPlanQuestion> body = {
        {"运动频率", {"从不", "偶尔", "经常"}, "0"},
        {"职业类型", {"久坐", "久站", "体力活动"}, "2"},
        {"脂肪量", {"多", "中", "少"}, "0"},
        {"肌肉量", {"少", "中", "多"}, "2"},
        {"体型", {"胖", "中", "瘦"}, "1"},
    };
    return isWs ? martialArt : body;
}

std::vector<std::string> defaults(bool isWs)
{
    // Gives "1", "0", "2", "1", "0" for a martial art and "0", "2", "0", "2", "1" otherwise.
    std::vector<std::string> answers;
    for (const QXPlanQuestion& question : forInterest(isWs))
        answers.push_back(question.defaultAnswer);
    return answers;
}

std::string optionText(const QXPlanQuestion& question, const std::string& answer)
{
    const int option = platform::intValue(std::string_view(answer));
    // The upper bound is the size of options, so "3" or "-1" is stopped before the array is
    // indexed.
    return option >= 0 && option < 3 ? question.options[static_cast<size_t>(option)] : std::string();
}

} // namespace QXPlanQuestions
