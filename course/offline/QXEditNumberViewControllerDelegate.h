#pragma once

// Told the participant limit confirmed on the limit editor: 1 or more.
class QXEditNumberViewControllerDelegate {
public:
    virtual ~QXEditNumberViewControllerDelegate() = default;
    virtual void getNumber(int number) = 0;
};
