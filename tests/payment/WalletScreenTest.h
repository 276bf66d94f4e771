/*
 * Puts a running app in front of the sample server, with every reply and setting in place before
 * launch and the login done last. A test then pushes a screen, finds and taps what is visible on
 * it, and checks two records: the requests the server received and the toasts shown. The helpers
 * work on navigation stack 0. Replies for the server come from refusal() and success(), which
 * share one envelope of errcode and message.
 */
#pragma once

#include "tests/shell/LaunchedAppTest.h"
#include "tests/support/ThrowAwayKey.h"

#include "payment/QXPayPasswordView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLConnection.h"
#include "platform/services/WeChatKit.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TextField.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCodes.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The app launched with the person logged in and the sample server's wallet behind it, which
// also plays the store's receipt verification; the top-up digest words are the server's.
class WalletScreenTest : public LaunchedAppTest {
protected:
    // The base class comes first, because defaults() and server() are used right after it. Replies
    // and settings precede launch() and the login, so whatever those two ask for already finds its
    // answer.
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        codes = sampleserver::SampleCodes::install(server().server());
        sampleserver::installSampleAccounts(server().server());
        // Takes the codes installed two lines up, so that order must stay.
        sampleserver::installSampleWallet(server().server(), codes);
        const auto [word1, word2] = sampleserver::sampleDigestWords();
        platform::Settings::set("topup_digest_word1", word1);
        platform::Settings::set("topup_digest_word2", word2);
        platform::Settings::set("receipt_verify_url", server().baseUrl());
        // The sandbox is the same server under a path of its own, so the request log tells which
        // of the two was asked.
        platform::Settings::set("receipt_verify_sandbox_url", server().baseUrl() + "/sandbox");
        launch();
        logInAs(SampleUser::Person);
    }
    // A merchant set up for both pay providers, signing with the key.
    static void setUpMerchant(const ThrowAwayKey& key)
    {
        platform::Settings::set("alipay_partner", "2088101568358171");
        platform::Settings::set("alipay_seller", "pay@vellin.test");
        platform::Settings::set("alipay_show_url", "m.alipay.com");
        platform::Settings::set("alipay_private_key", key.privateKeyBody());
        platform::Settings::set("wechat_app_id", "wx0123456789abcdef");
        platform::Settings::set("wechat_partner_id", "1900000109");
        platform::Settings::set("wechat_app_secret", "0123456789abcdef0123456789abcdef");
        // The id must equal wechat_app_id above; change both together.
        platform::WeChatKit::registerApp("wx0123456789abcdef", "qvo");
    }

    // Pushed onto the front stack, as the screens open each other.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        // Not animated, and settled before returning, so the caller sees the page with its first
        // replies applied. A test that holds replies back has to push by itself.
        stack(0)->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::shared_ptr<platform::ViewController> front() const { return top(0); }

    // A missing text fails the test but still returns a valid reference, the root, so the test
    // runs on and a tap then goes to the root.
    platform::View& find(platform::View& root, const std::string& text)
    {
        auto view = platform::finger::findViewWithText(root, text, platform::finger::Search::VisibleOnly);
        EXPECT_TRUE(view) << text;
        return view ? *view : root;
    }
    void tap(platform::View& root, const std::string& text) { platform::finger::tap(find(root, text)); }
    void tapTag(platform::View& root, int tag)
    {
        auto view = root.viewWithTag(tag);
        // ASSERT_TRUE leaves only this helper: after a missing tag the calling test goes on,
        // marked as failed.
        ASSERT_TRUE(view) << tag;
        platform::finger::tap(*view);
    }
    // The pay password's field is hidden behind its dots: only the keyboard types into it.
    bool keys(const std::string& text) { return platform::finger::typeOnKeyboard(text); }
    // Searches the whole window, not the front page's view. Null means that no pop-up is there; of
    // several, the last one found is returned.
    std::shared_ptr<QXPayPasswordView> popUp()
    {
        auto found = platform::finger::findViewsOfType<QXPayPasswordView>(*delegate->window());
        return found.empty() ? nullptr : found.back();
    }
    std::vector<sampleserver::SampleRequest> sentTo(const std::string& path) { return server().server().requestsTo(path); }
    // Looks through the history for the whole text, so a toast that another has since replaced
    // still counts.
    bool toasted(const std::string& text)
    {
        const auto& shown = platform::Toast::history();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    static sampleserver::SampleReply refusal(int errcode, const std::string& message)
    {
        return sampleserver::SampleReply::json(platform::Json{{"errcode", errcode}, {"message", message}});
    }
    // The data differs by path: a bare amount, true or false, or an object such as {"coin": 12}.
    static sampleserver::SampleReply success(platform::Json data)
    {
        return sampleserver::SampleReply::json(platform::Json{{"errcode", 0}, {"message", "成功"}, {"data", std::move(data)}});
    }

    std::shared_ptr<sampleserver::SampleCodes> codes;
};
