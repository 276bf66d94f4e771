#pragma once

#include "account/QXLoginViewController.h"
#include "tests/shell/LaunchedAppTest.h"
#include "tools/sampleserver/SampleAccounts.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"

#include <memory>
#include <string>

// The app launched past its guide against the sample server with its accounts, chat available,
// and the login screen opened the way a logged-out user meets it: a tap on the me slot.
class LoginTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        platform::Settings::set("chat_app_key", "qx#app");
        sampleserver::installSampleAccounts(server().server());
    }

    std::shared_ptr<QXLoginViewController> openLogin()
    {
        platform::finger::tap(*tabs->tabBar()->viewWithTag(13));
        advance(1);
        return std::dynamic_pointer_cast<QXLoginViewController>(top(0));
    }
    platform::Button& button(QXLoginViewController& login, int tag)
    {
        return static_cast<platform::Button&>(*login.view()->viewWithTag(tag));
    }
    void fillIn(QXLoginViewController& login, const std::string& phone, const std::string& passWord)
    {
        login.phoneField()->setText(phone);
        login.passWordField()->setText(passWord);
    }
    // Taps the button and lets the reply arrive: the toast that answers it.
    std::string tapAndAwaitToast(QXLoginViewController& login, int tag)
    {
        const size_t shown = platform::Toast::history().size();
        platform::finger::tap(button(login, tag));
        runUntil([shown] { return platform::Toast::history().size() > shown; });
        advance(1);
        return platform::Toast::history().size() > shown ? platform::Toast::history()[shown] : std::string();
    }
    std::vector<sampleserver::SampleRequest> requestsTo(const std::string& path)
    {
        return server().server().requestsTo(path);
    }
};
