/*
 * Checks that a library group opens shared libraries at run time and finds their functions by
 * index. A group is described by library names, packed function names and end indexes that tie the
 * two together; resolve() gives one function's address, while load() tries the whole group and
 * reports failure as text.
 */
#include "platform/foundation/LazyLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>

QX_LAZY_GROUP(microhttpd);
QX_LAZY_GROUP(crypto);
QX_LAZY_GROUP(xml);

using namespace platform;

namespace {

// zlib's version function and libm's cosine, one library each.
const char* const kLibraries[] = {"libz.so.1", "libm.so.6"};
// A library owns the function indexes from the previous end up to its own: index 0 belongs to the
// first library, index 1 to the second.
const unsigned kEnds[] = {1, 2};
// Names sit back to back in index order, each closed by a zero byte.
const char kNames[] = "zlibVersion\0cos\0";

TEST(LazyLibraryTest, FirstCallOpensEachLibraryAndFindsItsFunction)
{
    LazyLibrary group(kLibraries, kEnds, 2, kNames);
    // The cast must repeat the C function's exact signature, since nothing checks it at the call.
    auto version = reinterpret_cast<const char* (*)()>(group.resolve(0));
    auto cosine = reinterpret_cast<double (*)(double)>(group.resolve(1));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(cosine, nullptr);
    EXPECT_STREQ(version(), zlibVersion());
    EXPECT_EQ(cosine(0.0), 1.0);
    std::string error;
    EXPECT_TRUE(group.load(error)) << error;
}

TEST(LazyLibraryTest, AMissingLibraryIsReportedNotFatal)
{
    const char* const libraries[] = {"libz.so.1", "libqx-missing.so.9"};
    LazyLibrary group(libraries, kEnds, 2, kNames);
    std::string error;
    EXPECT_FALSE(group.load(error));
    EXPECT_NE(error.find("libqx-missing.so.9"), std::string::npos) << error;
    // The library that is there still serves its functions.
    auto version = reinterpret_cast<const char* (*)()>(group.resolve(0));
    EXPECT_STREQ(version(), zlibVersion());
}

TEST(LazyLibraryTest, TheGroupsOpenedOnFirstUseAreThere)
{
    const struct {
        const char* group;
        bool (*load)(std::string&);
    } groups[] = {{"microhttpd", qx_lazy_microhttpd_load}, {"crypto", qx_lazy_crypto_load}, {"xml", qx_lazy_xml_load}};
    for (const auto& g : groups) {
        std::string error;
        EXPECT_TRUE(g.load(error)) << g.group << ": " << error;
        EXPECT_TRUE(error.empty()) << g.group;
    }
}

} // namespace
