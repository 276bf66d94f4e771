#pragma once

#include "payment/QXPayPasswordViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The pop-up that takes the five-character pay password: a dimmed layer over the whole window
// with a panel of a title, a red hint, five dots and "取消". What is typed goes into hidden secure
// fields that keep the keyboard, so nothing typed ever shows. Set mode takes a new password
// twice and sends it, update mode the old one and the new one twice, input mode one password
// for the delegate. The fifth character ends a step; there is no confirm button.
class QXPayPasswordView : public platform::View, public platform::TextFieldDelegate {
public:
    static constexpr int kPanelTag = 8877;
    static constexpr int kFirstDotTag = 10000;
    static constexpr int kCancelTag = 222;
    static constexpr size_t kLength = 5;

    // Steps, by mode: set 1-2, update 3-5, input 6.
    enum Step { SetNew = 1, SetConfirm = 2, UpdateOld = 3, UpdateNew = 4, UpdateConfirm = 5, Input = 6 };

    static std::shared_ptr<QXPayPasswordView> initWithSetPassword();
    static std::shared_ptr<QXPayPasswordView> initWithUpdatePassword();
    static std::shared_ptr<QXPayPasswordView> initWithInputPassword();

    std::shared_ptr<QXPayPasswordViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXPayPasswordViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // On top of the application delegate's window.
    void show();
    // Off the window; the pop-up is done with, and a reply still on its way reaches no one.
    void remView();
    // The panel built anew with the title and the red hint, every dot unlit.
    void tieUItoAnd(const std::string& title, const std::string& hint);

    bool textFieldShouldChangeCharactersInRange(platform::TextField& textField, platform::Range range,
                                                const std::string& replacement) override;

    int starte() const { return starte_; }
    const std::shared_ptr<platform::TextField>& oldField() const { return oldField_; }
    const std::shared_ptr<platform::TextField>& new1Field() const { return new1Field_; }
    const std::shared_ptr<platform::TextField>& new2Field() const { return new2Field_; }

    std::string typeName() const override { return "QXPayPasswordView"; }

    explicit QXPayPasswordView(platform::Rect frame);

private:
    static std::shared_ptr<QXPayPasswordView> make(Step first);
    std::shared_ptr<platform::TextField> makeField();
    std::shared_ptr<platform::TextField> entryField() const;
    void addDots(platform::View& panel, double width);
    void addCancel(platform::View& panel, double width);
    void lightDots(size_t count);
    void endStep(const std::string& entered);
    void confirm();
    void startOver(Step step, const std::string& hint);
    void sendPassword();
    void replyDidArrive(const std::string& body);

    std::weak_ptr<QXPayPasswordViewDelegate> delegate_;
    std::shared_ptr<platform::TextField> oldField_;
    std::shared_ptr<platform::TextField> new1Field_;
    std::shared_ptr<platform::TextField> new2Field_;
    int starte_ = SetNew;
    bool removed_ = false;
};
