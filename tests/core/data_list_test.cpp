/*
 * Checks that a list of mixed values remembers the exact C++ type of each item, hands it back only
 * as that type, and can name it readably.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "orvane/core/DataList.h"

namespace Orvane {
namespace {

struct Record {
    int v = 0;
};

TEST(DataList, ValuesKeepTheirExactTypeAndReadBack) {
    Record r{5};
    DataList list = {true, 3, std::int64_t{4}, 1.5f, 2.5, "text", std::string("s"), &r};
    EXPECT_TRUE(list[0].Is<bool>());
    EXPECT_TRUE(list[1].Is<int>());
    EXPECT_FALSE(list[1].Is<std::int64_t>());
    EXPECT_TRUE(list[2].Is<std::int64_t>());
    EXPECT_TRUE(list[3].Is<float>());
    EXPECT_FALSE(list[3].Is<double>());
    EXPECT_TRUE(list[5].Is<std::string>());
    // The literal was passed as a character array but is stored as a std::string, so it is read
    // back as one.
    EXPECT_EQ(*list[5].Get<std::string>(), "text");
    // Asking for another type gives null; nothing is converted.
    EXPECT_EQ(list[6].Get<int>(), nullptr);
    EXPECT_EQ((*list[7].Get<Record*>())->v, 5);
    EXPECT_EQ(list[1].GetDataType(), DataType::Of<int>());
    // Adding const to the pointed-to type already makes a different type.
    EXPECT_FALSE(list[7].GetDataType() == DataType::Of<const Record*>());
}

TEST(DataList, TypeNamesAreReadable) {
    EXPECT_EQ(DataValue(1).TypeName(), "int");
    EXPECT_EQ(DataValue("x").TypeName(), "std::string");
    EXPECT_EQ(DataType::Of<Record*>().Name(), "Orvane::(anonymous namespace)::Record*");
}

}  // namespace
}  // namespace Orvane
