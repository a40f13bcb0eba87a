// Libraries opened on first use: a missing library or symbol is refused with a reason that names it.

#include <gtest/gtest.h>

#include "platform/SharedLibrary.h"

namespace Orvane {
namespace {

// Opens libraries from lists of candidate names and looks up functions in them, checking what a
// failure leaves behind. Open settles on a library, Bind fills one function pointer at a time, and
// Bound and Error then answer for everything done so far on that object.
TEST(SharedLibrary, MissingLibraryIsRefusedNamingEveryCandidate) {
    SharedLibrary library;
    EXPECT_FALSE(library.Open({"libshardfit-none.so.1", "libshardfit-none.so.2"}));
    EXPECT_FALSE(library.Bound());
    EXPECT_NE(library.Error().find("libshardfit-none.so.1 or libshardfit-none.so.2 could not be loaded"),
              std::string::npos)
        << library.Error();
    // Starts as a non-null value, so the check below proves that Bind cleared it; a null start
    // would pass untouched.
    int (*fn)(int) = reinterpret_cast<int (*)(int)>(1);
    library.Bind(fn, "abs");
    EXPECT_EQ(fn, nullptr);
}

TEST(SharedLibrary, LibraryWithoutASymbolIsRefusedAsAWhole) {
    SharedLibrary library;
    // The first candidate cannot be loaded, so Open has to move on to the second.
    ASSERT_TRUE(library.Open({"libshardfit-none.so.1", "libm.so.6"})) << library.Error();
    double (*cosine)(double) = nullptr;
    library.Bind(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.Bound());
    void (*absent)() = nullptr;
    library.Bind(absent, "shardfit_no_such_function");
    EXPECT_EQ(absent, nullptr);
    // One missing symbol is enough to turn this false, although cos was bound before it.
    EXPECT_FALSE(library.Bound());
    EXPECT_NE(library.Error().find("libm.so.6 has no shardfit_no_such_function"), std::string::npos) << library.Error();
}

}  // namespace
}  // namespace Orvane
