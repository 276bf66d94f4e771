#pragma once

#include <string>

// What a training card reports: a tap on the card with its kind and item id, or a tap on its
// "more" button with the kind alone.
class QXTrainingDelegate {
public:
    virtual ~QXTrainingDelegate() = default;

    virtual void onClickTagAnd(int tag, const std::string& idStr) = 0;
    virtual void onMoreTag(int tag) = 0;
};
