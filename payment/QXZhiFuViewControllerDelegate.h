#pragma once

// Told by the payment page that its order was paid; optional.
class QXZhiFuViewControllerDelegate {
public:
    virtual ~QXZhiFuViewControllerDelegate() = default;

    virtual void Paysuccessful() {}
};
