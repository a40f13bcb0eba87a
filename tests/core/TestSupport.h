#pragma once
// Helpers shared by the core tests: a temporary data folder and a decimal-comma C locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempPath.h"
#include "orvane/engine/Files.h"

namespace Orvane::Testing {

// A fresh data folder for one test, removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() : previous_(Files::DataFolder()) { Files::SetDataFolder(folder_.Path()); }
    ~TempDataFolder() { Files::SetDataFolder(previous_); }
    const std::string& Path() const { return folder_.Path(); }

private:
    TestSupport::TempFolder folder_;
    std::string previous_;
};

// Switches the C locale to German (decimal comma) while it lives. When the system has no such
// locale it builds one with localedef into a temporary folder. Why() says what failed otherwise.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        if (Try()) return;
        // Tests run in parallel processes: each builds into its own folder and moves it into the
        // shared place in one rename, so nobody reads a half-written locale.
        const std::filesystem::path tmp = std::filesystem::temp_directory_path();
        const std::string shared = (tmp / "shardfit-locales").string();
        if (!std::filesystem::exists(shared + "/de_DE.UTF-8")) {
            std::string own = (tmp / "shardfit-locale-XXXXXX").string();
            if (!::mkdtemp(own.data())) {
                why_ = "no de_DE.UTF-8 locale installed and no temporary folder to build one";
                return;
            }
            std::string cmd = "localedef -i de_DE -f UTF-8 '" + own + "/de_DE.UTF-8' >/dev/null 2>&1";
            int rc = std::system(cmd.c_str());
            std::error_code ec;
            if (std::filesystem::exists(own + "/de_DE.UTF-8")) std::filesystem::rename(own, shared, ec);
            std::filesystem::remove_all(own, ec);
            if (rc != 0 && !std::filesystem::exists(shared + "/de_DE.UTF-8")) {
                why_ = "no de_DE.UTF-8 locale installed and localedef could not build one";
                return;
            }
        }
        ::setenv("LOCPATH", shared.c_str(), 1);
        if (!Try()) why_ = "de_DE.UTF-8 built with localedef but setlocale refused it";
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return why_.empty(); }
    const std::string& Why() const { return why_; }

private:
    bool Try() {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return false;
        // Make sure it really uses a decimal comma.
        return std::localeconv()->decimal_point[0] == ',';
    }
    std::string why_;
};

}  // namespace Orvane::Testing

#define SHARDFIT_REQUIRE_DECIMAL_COMMA(guard) \
    if (!(guard).Active()) GTEST_SKIP() << (guard).Why()
