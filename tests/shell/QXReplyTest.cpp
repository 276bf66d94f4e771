/*
 * Checks how QXReply::decode turns a response body into errcode, message, data and a text for the
 * log. A body that is not JSON, has no usable errcode, nests too deep or is too long becomes the
 * same failure reply, with code 1008 and a fixed message. The log text has its credentials masked
 * and is cut to a readable length. The size limit comes from the process-wide Settings, so the
 * tests that change it reset it before and after.
 */
#include "net/QXReply.h"
#include "net/QXServer.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct DecodeCase {
    const char* body;
    int errcode;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase; without it a failing case would print as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.body; }

class QXReplyDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QXReplyDecode, ReadsTheEnvelopeOrFallsBackToTheConnectionFailure)
{
    const auto& c = GetParam();
    // Codes written as text are read too, even after a space: " 12" gives 12, and a numeric
    // message 7 gives "7". A null, true, object or wordy code is no code, and then the fixed
    // message replaces the one that came.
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
    DecodeCase{R"({"errcode":true,"message":"x"})", 1008, "访问出错，或者没有网络!"},
    // Codes past the integer range clamp, as the same codes written as text do.
    DecodeCase{R"({"errcode":9223372036854775808,"message":"x"})", 2147483647, "x"},
    DecodeCase{R"({"errcode":18446744073709551615,"message":"x"})", 2147483647, "x"},
    DecodeCase{R"({"errcode":"18446744073709551615","message":"x"})", 2147483647, "x"},
    DecodeCase{R"({"errcode":-9223372036854775809,"message":"x"})", -2147483648, "x"}));

TEST(QXReplyTest, FailureBodyIsTheCompactTextWithErrcodeFirst)
{
    // The exact text matters, not just its meaning, because log texts are compared with it. decode
    // must also read it back as the same failure.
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

// Containers nested depth deep around a 1, e.g. nested(2) is "[[1]]".
std::string nested(size_t depth, bool objects = false)
{
    std::string text;
    // An object level adds six characters, five to open and one to close, around the single 1; an
    // array level needs two.
    text.reserve(depth * 6 + 1);
    // Built in a loop, as a million levels of recursion could exhaust the stack before decode is
    // even called.
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "{\"a\":" : "[";
    text += "1";
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "}" : "]";
    return text;
}

std::string envelope(const std::string& key, const std::string& value)
{
    // The value goes in unescaped, so it must already be JSON. Under message it takes the place of
    // the usual message; any other key follows that message.
    return key == "message" ? R"({"errcode":0,"message":)" + value + "}" : R"({"errcode":0,"message":"成功",")" + key + "\":" + value + "}";
}

bool isFailure(const QXReply& reply)
{
    return reply.errcode == QXReply::kFailureCode && reply.message == QXReply::kFailureMessage && reply.data.is_null();
}

TEST(QXReplyTest, RepliesNestedBeyondTheLimitAreTheFailureReply)
{
    // With the envelope as a level, limit - 1 levels under data make exactly the limit and pass,
    // and limit levels make one too many. Nesting under message is refused as well, and even a
    // million levels must end in a reply.
    const size_t limit = platform::kMaxJsonDepth;
    const struct {
        const char* key;
        size_t depth;
        bool objects;
        bool accepted;
    } cases[] = {
        {"data", 10, false, true},
        // The envelope itself is the first level.
        {"data", limit - 1, false, true},
        {"data", limit - 1, true, true},
        {"data", limit, false, false},
        {"data", limit, true, false},
        {"data", 5000, false, false},
        {"message", 48000, false, false},
        {"data", 200000, true, false},
        {"data", 1000000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.depth) + (c.objects ? " objects" : " arrays"));
        const QXReply reply = QXReply::decode(envelope(c.key, nested(c.depth, c.objects)));
        if (c.accepted) {
            EXPECT_EQ(reply.errcode, 0);
            EXPECT_EQ(reply.data.is_null(), std::string(c.key) != "data");
        } else {
            EXPECT_TRUE(isFailure(reply));
            // The refused body is not logged; the failure text stands in for it.
            EXPECT_EQ(reply.logText, QXReply::failureBody());
        }
    }
}

class QXReplySizeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Settings::resetForTesting(); }
    // A limit left behind would reach later tests in the same process.
    void TearDown() override { platform::Settings::resetForTesting(); }
};

TEST_F(QXReplySizeTest, BodiesOverTheSizeLimitAreTheFailureReply)
{
    // A reply of exactly the given size in bytes, its message filling it up.
    const auto bodyOf = [](size_t size) {
        const std::string head = R"({"errcode":0,"message":")";
        const std::string tail = R"("})";
        // Head and tail take 24 and 2 bytes, so size 1000 gets 974 letters. The size must be at
        // least 26, or the unsigned subtraction wraps.
        return head + std::string(size - head.size() - tail.size(), 'a') + tail;
    };
    const struct {
        const char* setting;  // empty: the default
        size_t size;
        bool accepted;
    } cases[] = {
        {"", 4 * 1024 * 1024, true},
        {"", 4 * 1024 * 1024 + 1, false},
        {"", 50 * 1024 * 1024, false},
        {"1000", 1000, true},
        {"1000", 1001, false},
        {"20000000", 5 * 1024 * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.size));
        // Clears the limit of the case before, so an empty setting means the default whatever the
        // order of the cases.
        platform::Settings::resetForTesting();
        if (*c.setting)
            platform::Settings::set("reply_size_limit", c.setting);
        // A body of exactly the limit passes and one byte more does not. The setting can also
        // raise the limit: 5 MiB is over the default 4 MiB but under 20000000.
        const QXReply reply = QXReply::decode(bodyOf(c.size));
        EXPECT_EQ(reply.ok(), c.accepted);
        if (!c.accepted)
            EXPECT_TRUE(isFailure(reply));
    }
}

// Credentials anywhere in a reply never reach the text a log line shows of it.
TEST(QXReplyTest, TheLogTextMasksCredentialsAtAnyDepth)
{
    // Deep, yet short enough for the log line to reach the bottom.
    std::string deep = R"({"errcode":0,"data":)";
    for (int i = 0; i < 150; ++i)
        deep += R"({"n":)";
    deep += R"({"codeNum":"秘密0","level":150})";
    deep += std::string(150, '}') + "}";

    // A credential's whole value is replaced whatever its type, so a number, an object or a list
    // becomes "***" as well. Other fields stay as they came.
    const struct {
        std::string body;
        std::vector<std::string> shown;
    } cases[] = {
        {R"({"errcode":0,"message":"ok","data":{"accessToken":"秘密1","name":"张三"}})",
         {R"("accessToken":"***")", R"("name":"张三")", R"("message":"ok")"}},
        {R"({"errcode":0,"token":"秘密2","message":"登录成功"})", {R"({"errcode":0,"token":"***","message":"登录成功"})"}},
        {R"({"errcode":0,"data":{"list":[{"user":{"passWord":"秘密3","payPwd":"秘密4","id":7}}]}})",
         {R"([{"user":{"passWord":"***","payPwd":"***","id":7}}])"}},
        {R"({"errcode":0,"data":{"codeNum":987654,"phone":"138"}})", {R"("codeNum":"***")", R"("phone":"138")"}},
        {R"({"errcode":0,"data":{"token":{"value":"秘密5"},"newPwd":["秘密6"]}})", {R"({"token":"***","newPwd":"***"})"}},
        {R"({"errcode":0,"data":[{"oldPassword":"秘密7","newPassword":"秘密8","oldPwd":"秘密9","newPwd":"秘密10"}]})",
         {R"({"oldPassword":"***","newPassword":"***","oldPwd":"***","newPwd":"***"})"}},
        // Not an answer (no code), but still what came and still masked.
        {R"({"message":"x","accessToken":"秘密11"})", {R"({"message":"x","accessToken":"***"})"}},
        // A URL the server hands back keeps its other parameters.
        {R"({"errcode":0,"data":{"url":"http://h/p?accessToken=秘密12&page=2"}})", {"http://h/p?accessToken=***&page=2"}},
        {deep, {R"({"codeNum":"***","level":150})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 120));
        const std::string logged = QXReply::decode(c.body).logText;
        // The secret texts share this word, so one search covers them; the numeric code needs its
        // own.
        EXPECT_EQ(logged.find("秘密"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("987654"), std::string::npos) << logged;
        for (const auto& text : c.shown)
            EXPECT_NE(logged.find(text), std::string::npos) << text << " not in " << logged.substr(0, 300);
    }
    // A body that does not parse has no names to mask by, so the failure text is logged instead. A
    // parsed reply without an errcode still logs what came.
    EXPECT_EQ(QXReply::decode("<html>502</html>").logText, QXReply::failureBody());
}

TEST(QXReplyTest, TheLogTextOfALargeReplyIsCutToAReadableLength)
{
    std::string list = R"({"errcode":0,"message":"成功","data":[)";
    for (int i = 0; i < 10000; ++i)
        list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"name":"太极拳入门"})";
    list += "]}";
    // Three million letters stay under the default limit of 4194304 bytes, so the reply is
    // accepted and its log text still has to be cut.
    const std::string longMessage = R"({"errcode":0,"message":")" + std::string(3000000, 'a') + R"("})";
    std::string chinese = R"({"errcode":0,"message":")";
    // The character takes three bytes in UTF-8, so a cut at a plain byte count could fall inside
    // one.
    for (int i = 0; i < 5000; ++i)
        chinese += "拳";
    chinese += R"("})";

    for (const std::string& body : {list, longMessage, chinese}) {
        const QXReply reply = QXReply::decode(body);
        ASSERT_TRUE(reply.ok());
        const std::string& logged = reply.logText;
        // Eight bytes either way leave room for the three-byte ellipsis and for moving the cut to
        // a character boundary.
        EXPECT_LE(logged.size(), QXServer::kLogTextLength + 8);
        EXPECT_GE(logged.size(), QXServer::kLogTextLength - 8);
        EXPECT_TRUE(logged.starts_with(R"({"errcode":0,"message":")")) << logged.substr(0, 100);
        EXPECT_TRUE(logged.ends_with("…")) << logged.substr(logged.size() - 20);
        // Cut between characters, never inside one.
        EXPECT_NO_THROW(platform::Json(logged).dump()) << "valid UTF-8";
    }
}

} // namespace
