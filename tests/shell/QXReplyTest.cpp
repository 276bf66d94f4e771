#include "net/QXReply.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* body;
    int errcode;
    const char* message;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.body; }

class QXReplyDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QXReplyDecode, ReadsTheEnvelopeOrFallsBackToTheConnectionFailure)
{
    const auto& c = GetParam();
    const QXReply reply = QXReply::decode(c.body);
    EXPECT_EQ(reply.errcode, c.errcode) << c.body;
    EXPECT_EQ(reply.message, c.message) << c.body;
}

INSTANTIATE_TEST_SUITE_P(Bodies, QXReplyDecode, ::testing::Values(
    DecodeCase{R"({"errcode":0,"message":"成功","data":{"a":1}})", 0, "成功"},
    DecodeCase{R"({"errcode":"3","message":"密码错误"})", 3, "密码错误"},
    DecodeCase{R"({"errcode":" 12","message":7})", 12, "7"},
    // Not an answer of the server: the same failure the user sees without a network.
    DecodeCase{"", 1008, "访问出错，或者没有网络!"},
    DecodeCase{"<html><body>502 Bad Gateway</body></html>", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"errcode":0,"message":"成功","da)", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"([{"errcode":0}])", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"message":"ok","data":[]})", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"errcode":null,"message":"x"})", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"errcode":"abc","message":"x"})", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"errcode":{"code":0},"message":"x"})", 1008, "访问出错，或者没有网络!"},
    DecodeCase{R"({"errcode":true,"message":"x"})", 1008, "访问出错，或者没有网络!"}));

TEST(QXReplyTest, FailureBodyIsTheCompactTextWithErrcodeFirst)
{
    EXPECT_EQ(QXReply::failureBody(), "{\"errcode\":1008,\"message\":\"访问出错，或者没有网络!\"}");
    const QXReply reply = QXReply::decode(QXReply::failureBody());
    EXPECT_EQ(reply.errcode, 1008);
    EXPECT_FALSE(reply.ok());
    EXPECT_TRUE(reply.data.is_null());
}

TEST(QXReplyTest, DataIsHandedOverAsSent)
{
    const QXReply reply = QXReply::decode(R"({"errcode":0,"message":"","data":{"pageCount":2,"pageList":[{"id":5}]}})");
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.data["pageList"][0]["id"], 5);
}

} // namespace
