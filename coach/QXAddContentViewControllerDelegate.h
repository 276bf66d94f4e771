#pragma once

#include <string>

// Given the title and content of a new experience or result, with the index its opener handed over.
class QXAddContentViewControllerDelegate {
public:
    virtual ~QXAddContentViewControllerDelegate() = default;
    virtual void titleTextContentAndIndex(const std::string& title, const std::string& content, int index) = 0;
};
