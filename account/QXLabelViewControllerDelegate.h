#pragma once

#include <string>
#include <vector>

// Receives the skill labels the user saved; the profile editors replace their own list with it.
class QXLabelViewControllerDelegate {
public:
    virtual ~QXLabelViewControllerDelegate() = default;

    virtual void setLabel(const std::vector<std::string>& labels) = 0;
};
