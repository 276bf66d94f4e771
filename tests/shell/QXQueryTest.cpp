/*
 * Checks that values are escaped one by one as a query is built, and that credentials are masked
 * in a finished URL.
 */
#include "net/QXQuery.h"
#include "net/QXServer.h"

#include <gtest/gtest.h>

TEST(QXQueryTest, EscapesEachValueOnItsOwnAndKeepsNamesAndOrder)
{
    // Unescaped, the & and = in the nickname would add an openId parameter of their own. A space
    // becomes %20, not a plus, and the unreserved -_.~ stay.
    const std::string query = QXQuery()
                                  .add("accessToken", "abc-_.~09")
                                  .add("nickname", "a&openId=1")
                                  .add("keyword", "拳 击+#%")
                                  .add("page", 3)
                                  .str();
    EXPECT_EQ(query, "accessToken=abc-_.~09&nickname=a%26openId%3D1&keyword=%E6%8B%B3%20%E5%87%BB%2B%23%25&page=3");
}

TEST(QXQueryTest, AnEmptyBuilderGivesAnEmptyQuery)
{
    EXPECT_EQ(QXQuery().str(), "");
}

TEST(QXServerTest, MasksEveryCredentialValueAndNothingElse)
{
    const std::string url = "http://h/wapi/login/token?phone=138&passWord=secret&type=0&accessToken=tok"
                            "&token=t2&oldPassword=o&newPassword=n&oldPwd=a&newPwd=b&payPwd=12345&codeNum=8888";
    const std::string masked = QXServer::maskCredentials(url);
    // Short values are searched with their = or &, because tok and o also occur in parameter
    // names, which stay.
    for (const char* secret : {"secret", "=tok", "=t2", "=o&", "=n&", "=a&", "=b&", "12345", "8888"})
        EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << masked;
    EXPECT_NE(masked.find("phone=138"), std::string::npos);
    EXPECT_NE(masked.find("type=0"), std::string::npos);
    EXPECT_NE(masked.find("passWord="), std::string::npos);
}
