// The dev server as the client and a person meet it: the users database with its token, the
// notification function, the consent-location flag, the admin request, and its file.

#include "DevServer.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempPath.h"

namespace Orvane::Shardfit::DevServer {
namespace {

using TestSupport::TempFolder;

// Letters and digits only, so the tests can put it into a query without encoding it.
constexpr const char* kToken = "Dev0Token1For2Tests3Only4Ab5Cd6Ef7Gh8Ij9";
// Compared with the answer's body and, after the status, with the end of the log line.
constexpr const char* kDenied = R"({"error":"Permission denied"})";

// A file that cannot be opened reads as an empty string, which the callers' comparison or JSON
// parse then rejects.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a database in its own folder, a server over it that listens on a second thread,
// and a client. Begin and End form a pair that a test may repeat to restart the server with
// another flag: the database and the log lines collected so far outlive the restart.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(db.Open(folder / "db.json", error)) << error;
        Begin(false);
    }
    void TearDown() override { End(); }
    // Port 0 lets the system choose a free port. Listen blocks, so it gets its own thread, and the
    // client is made once the server reports that it runs or after about five seconds. If the bind
    // fails, the assertion leaves before the thread starts, which is why End asks whether it is
    // joinable.
    void Begin(bool inEea) {
        server = std::make_unique<Server>(db, Options{kToken, inEea}, [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
        port = server->Bind(0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->Listen(); });
        for (int i = 0; i < 5000 && !server->IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    // The order matters: Stop lets Listen return, without which the join would wait forever, and
    // the server may be destroyed only when its thread no longer uses it. A second call does
    // nothing, so a test may call End itself before TearDown does.
    void End() {
        client.reset();
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
        server.reset();
    }
    // An empty token leaves out the whole query, which gives the request without a token.
    std::string UserPath(const std::string& id, const std::string& token = kToken) const {
        return "/Users/" + id + ".json" + (token.empty() ? "" : "?auth=" + token);
    }
    httplib::Result Patch(const std::string& path, const std::string& body) {
        return client->Patch(path.c_str(), body, "application/json");
    }
    // The log lines once there are at least n (each is written just after its answer went out).
    std::vector<std::string> Lines(std::size_t n) {
        // Waits about five seconds at most, then returns what there is, so a missing line shows up
        // as a failed check in the test and not as a hang.
        for (int i = 0; i < 5000; ++i) {
            {
                // The lock ends with this inner block, before the sleep, so that the server can
                // add lines in between.
                std::lock_guard lock(mutex);
                if (lines.size() >= n) return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard lock(mutex);
        return lines;
    }
    static bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TempFolder folder;
    Database db;
    std::unique_ptr<Server> server;
    std::unique_ptr<httplib::Client> client;
    std::thread thread;
    int port = 0;
    // Guards the lines, which the log callback appends while the test reads them. Both are
    // declared after the server and so are destroyed before it; End in TearDown must have stopped
    // the server by then.
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(DevServerTest, TheDatabaseAnswersNullThenMergesPatchesIntoTheRecordOnDisk) {
    // A record that does not exist is no error: the answer is 200 with the JSON value null.
    auto missing = client->Get(UserPath("dev1").c_str());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 200);
    EXPECT_EQ(missing->body, "null");

    auto first = Patch(UserPath("dev1"), R"({"coinCount":20,"GameIdentifier":3,"FCMToken":"t","note":"kept"})");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    // Only the keys sent change; null removes one.
    auto second = Patch(UserPath("dev1"), R"({"coinCount":25,"FCMToken":null})");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    // The answer repeats the patch as sent, null included, and not the merged record; that takes
    // the separate read below.
    EXPECT_EQ(second->body, R"({"coinCount":25,"FCMToken":null})");
    auto read = client->Get(UserPath("dev1").c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->body, R"({"coinCount":25,"GameIdentifier":3,"note":"kept"})");

    // The server is still running here: a change has to be in the file by the time its answer
    // arrives, not only at shutdown.
    const Json onDisk = Json::parse(ReadFile(folder / "db.json"));
    EXPECT_EQ(onDisk["Users"]["dev1"], Json::parse(read->body));
    EXPECT_FALSE(std::filesystem::exists(folder / "db.json.tmp"));
    struct stat st {};
    ASSERT_EQ(::stat((folder / "db.json").c_str(), &st), 0);
    // The mask drops the file type bits; what is left lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A body that is not an object changes nothing.
    for (const char* bad : {"[1]", "not json", "", "5"}) {
        SCOPED_TRACE(bad);
        auto r = Patch(UserPath("dev1"), bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
    }
    EXPECT_EQ(Json::parse(ReadFile(folder / "db.json")), onDisk);

    // What was written is there for the next start.
    End();
    // A second database object has nothing in memory, so what it returns can only come from the
    // file.
    Database again;
    std::string error;
    ASSERT_TRUE(again.Open(folder / "db.json", error)) << error;
    ASSERT_TRUE(again.Get("dev1"));
    EXPECT_EQ(*again.Get("dev1"), Json::parse(read->body));
}

TEST_F(DevServerTest, AWrongOrMissingTokenIsAnswered401AndNeverLogged) {
    std::string error;
    ASSERT_TRUE(db.Create("dev1", 20, error));
    const std::string wrong = "Dev0Token1For2Tests3Only4Ab5Cd6Ef7Gh8IjX";
    // The wrong token differs from the right one in its last character alone, and "Dev0" is its
    // beginning, so a comparison that stops early or accepts a prefix would fail here.
    for (const std::string& token : {wrong, std::string(), std::string("Dev0")}) {
        SCOPED_TRACE(token);
        auto get = client->Get(UserPath("dev1", token).c_str());
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 401);
        EXPECT_EQ(get->body, kDenied);
        auto patch = Patch(UserPath("dev1", token), R"({"coinCount":99})");
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->status, 401);
        // With the empty token this sends "auth=" without a value, while UserPath sends no query
        // at all.
        auto admin = client->Post(("/admin/users/dev2?auth=" + token).c_str(), "", "application/json");
        ASSERT_TRUE(admin);
        EXPECT_EQ(admin->status, 401);
    }
    // Read from the database directly: still 20 and not 99, so the refused patches never reached
    // the record.
    EXPECT_EQ((*db.Get("dev1"))["coinCount"], 20);
    EXPECT_FALSE(db.Get("dev2"));
    auto found = client->Get(UserPath("dev1").c_str());
    ASSERT_TRUE(found);
    // Three tokens with three requests each, and the one read that succeeds, make 10 lines.
    const auto logged = Lines(10);
    ASSERT_EQ(logged.size(), 10u);
    EXPECT_TRUE(HasLine(logged, "GET /Users/dev1.json -> 200 " + found->body));
    EXPECT_TRUE(HasLine(logged, "GET /Users/dev1.json -> 401 " + std::string(kDenied)));
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        EXPECT_EQ(line.find(wrong), std::string::npos) << line;
        EXPECT_EQ(line.find("auth="), std::string::npos) << line;
    }
}

TEST_F(DevServerTest, NotificationsAreKeptAndPrintedAndTheLocationIsTheFlag) {
    auto r = Patch("/sendNotification", R"({"fcmID":"t","totalCoin":"25","incCoin":"5"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto bad = Patch("/sendNotification", "not json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    // The body that was answered 400 is kept as well, unchanged and in order of arrival.
    const auto kept = server->Notifications();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].body, R"({"fcmID":"t","totalCoin":"25","incCoin":"5"})");
    EXPECT_EQ(kept[1].body, "not json");
    auto listed = client->Get((std::string("/admin/notifications?auth=") + kToken).c_str());
    ASSERT_TRUE(listed);
    EXPECT_EQ(Json::parse(listed->body),
              Json::parse(R"(["{\"fcmID\":\"t\",\"totalCoin\":\"25\",\"incCoin\":\"5\"}","not json"])"));
    // Three requests so far: two notifications and the listing. For a patch the log line also
    // holds the body that was sent.
    EXPECT_TRUE(HasLine(
        Lines(3), R"(PATCH /sendNotification {"fcmID":"t","totalCoin":"25","incCoin":"5"} -> 200 {"sent":true})"));

    // The flag is fixed when a server is made, so each value needs a restart. The request carries
    // no token and is still answered.
    for (bool inEea : {false, true}) {
        SCOPED_TRACE(inEea);
        End();
        Begin(inEea);
        auto where = client->Get("/getconfig/pubvendors");
        ASSERT_TRUE(where);
        EXPECT_EQ(where->status, 200);
        EXPECT_EQ(Json::parse(where->body), Json({{"is_request_in_eea_or_unknown", inEea}}));
    }
}

TEST_F(DevServerTest, TheAdminRequestMakesARecordOnceForADeviceId) {
    const std::string path = std::string("/admin/users/dev9?auth=") + kToken;
    auto made = client->Post(path.c_str(), R"({"coinCount":40})", "application/json");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 201);
    const Json record = Json::parse(made->body);
    EXPECT_EQ(record["coinCount"], 40);
    EXPECT_EQ(record["GameIdentifier"], 0);
    EXPECT_TRUE(record["FCMToken"].is_string() && !record["FCMToken"].get<std::string>().empty());
    // The second request must not reset the record: it gets 409, and the count stays 40.
    auto again = client->Post(path.c_str(), "", "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ((*db.Get("dev9"))["coinCount"], 40);
    // A number in quotes, a number too large for 32 bits and a body that is no object. The id is a
    // new one, so a 409 cannot take the place of the 400.
    for (const char* bad : {R"({"coinCount":"40"})", R"({"coinCount":9999999999})", "[]"}) {
        auto r = client->Post((std::string("/admin/users/dev10?auth=") + kToken).c_str(), bad, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad;
    }
    EXPECT_FALSE(db.Get("dev10"));
}

TEST(DevServerDatabase, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    TempFolder folder;
    // Three depths of being wrong: no JSON, JSON that is not an object, and an object whose
    // "Users" is not one.
    for (const char* text : {"not json", "[1,2]", R"({"Users":[1]})"}) {
        SCOPED_TRACE(text);
        std::string ignored;
        ASSERT_TRUE(WriteFileAtomically(folder / "db.json", text, 0644, ignored));
        Database db;
        std::string error;
        EXPECT_FALSE(db.Open(folder / "db.json", error));
        EXPECT_NE(error.find("db.json: not a database of this server"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(folder / "db.json"), text);
    }
}

TEST(DevServerTokens, AreFortyLettersAndDigitsAndDifferEachTime) {
    const std::string a = NewToken(), b = NewToken();
    EXPECT_EQ(a.size(), 40u);
    EXPECT_TRUE(IsToken(a));
    EXPECT_NE(a, b);
    EXPECT_FALSE(IsToken(""));
    EXPECT_FALSE(IsToken("abc def"));
    // Every character is allowed here, so the length alone must be the reason for the refusal.
    EXPECT_FALSE(IsToken(std::string(257, 'a')));
}

}  // namespace
}  // namespace Orvane::Shardfit::DevServer
