#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <gtest/gtest.h>

#include <set>

using platform::Json;
using platform::Paths;

namespace {

// The bundled Country.txt: the pickers mark the row at position chooseNum and callers keep the
// chosen "id", so ids must equal positions, and a fresh screen starts from id 0, 中国 +86.
TEST(CountryFileTest, BundledListIsInIdOrderAndStartsWithChina)
{
    Paths::setBundle("");
    const auto path = Paths::bundleResourcePath("Country", "txt");
    ASSERT_TRUE(path) << "Country.txt is missing from " << Paths::bundle();
    const auto text = platform::FileManager::readFile(*path);
    ASSERT_TRUE(text);
    const auto list = platform::parseJson(*text);
    ASSERT_TRUE(list && list->is_array() && !list->empty());

    EXPECT_EQ((*list)[0]["name"], "中国");
    EXPECT_EQ((*list)[0]["number"], "+86");

    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        ASSERT_TRUE(entry.is_object()) << i;
        ASSERT_TRUE(entry["id"].is_number_integer()) << i;
        EXPECT_EQ(entry["id"].get<long long>(), static_cast<long long>(i));
        const std::string name = platform::stringValue(entry["name"]);
        const std::string number = platform::stringValue(entry["number"]);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        ASSERT_GE(number.size(), 2u) << name;
        EXPECT_EQ(number[0], '+') << name;
        EXPECT_EQ(number.find_first_not_of("0123456789", 1), std::string::npos) << name << " " << number;
    }
}

} // namespace
