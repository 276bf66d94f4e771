#pragma once

#include "tests/shell/LaunchedAppTest.h"

#include "common/QXPagedList.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleAccounts.h"

#include <memory>
#include <string>
#include <vector>

// The app launched with the person logged in and the sample accounts served; screens pushed on
// the home tab's stack as their openers push them.
class SocialScreenTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
    }
    void start(SampleUser user = SampleUser::Person)
    {
        logInAs(user);
        launch();
    }
    // Pushes the screen, set up as its opener sets it, and waits for its first replies.
    template <class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen = std::make_shared<Screen>())
    {
        stack(0)->pushViewController(screen, false);
        settle();
        delegate->window()->layoutIfNeeded();
        return screen;
    }
    static std::vector<std::string> ids(const QXPagedList& list)
    {
        std::vector<std::string> all;
        for (const platform::Json& row : list.rows())
            all.push_back(platform::format("%@", row["id"]));
        return all;
    }
    // The row's cell once a finger has scrolled the list to it.
    template <class Cell>
    std::shared_ptr<Cell> cell(QXPagedList& list, int row)
    {
        delegate->window()->layoutIfNeeded();
        platform::finger::scroll(*list.tableView(), {0, list.tableView()->rectForRowAtIndexPath({0, row}).y()});
        return std::dynamic_pointer_cast<Cell>(list.tableView()->cellForRowAtIndexPath({0, row}));
    }
};
