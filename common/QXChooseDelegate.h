#pragma once

#include <cstdint>

class QXChoose;

// Told which option of a chooser was picked, only when it answers: the row counts from 1, and
// the chooser's tag tells a screen's several choosers apart.
class QXChooseDelegate {
public:
    virtual ~QXChooseDelegate() = default;
    virtual bool respondsToOnClickTagOnChoose() const { return false; }
    virtual void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) {}
};
