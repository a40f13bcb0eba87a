#include "DevServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace Orvane::Shardfit::DevServer {

namespace {

// The group captures the device id without its suffix: "/Users/abc.json" gives "abc". An id can't
// contain a slash.
constexpr const char* kUsersPath = R"(/Users/([^/]+)\.json)";
constexpr const char* kDenied = R"({"error":"Permission denied"})";

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Compares without stopping at the first difference, so the answer time says nothing about the token.
bool SameToken(const std::string& given, const std::string& token) {
    // An empty configured token matches nothing; without this test a request with no auth
    // parameter would equal it.
    if (token.empty() || given.size() != token.size()) return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ token[i]);
    return diff == 0;
}

std::string RandomText(std::size_t length) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    // Both ends of the distribution are included. The array holds 62 characters and a terminating
    // zero, so sizeof is 63 and the last index must be 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += kChars[pick(rd)];
    return s;
}

// A body as a log shows it: compact JSON when it is JSON, else its first bytes, one line.
std::string Printable(const std::string& body) {
    // With exceptions switched off, bad input comes back as a discarded value instead of throwing,
    // so text that is not JSON can still be logged.
    Json parsed = Json::parse(body, nullptr, false);
    if (!parsed.is_discarded()) return parsed.dump();
    // A body of 250 bytes shows its first 200 and then dots. Control characters become spaces so
    // that a line break in a body can't split the log line.
    std::string s = body.substr(0, 200);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return "\"" + s + (body.size() > 200 ? "...\"" : "\"") + " (not JSON)";
}

// The answer as sent before compression, for the log line (which is written after the handler, on
// the same thread).
thread_local std::string t_answer;

void Answer(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_content(json, "application/json");
    t_answer = json;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode, std::string& error) {
    // The temporary sits in the same directory because rename replaces a file in one step only
    // within one file system.
    const std::string tmp = path + ".tmp";
    // The umask can take bits away from the mode given here, so fchmod sets it exactly afterwards.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    ::fchmod(fd, mode);  // also when the temporary was there before
    bool ok = true;
    // A write may take only part of the text, so the loop goes on from what is done. An
    // interrupted call is repeated; a result of zero counts as failure, which keeps the loop from
    // spinning.
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // The close stands first in the expression so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is a change to the directory, so the directory is flushed too. By now the new
    // file is in place, and a failure here is not reported.
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string NewToken() { return RandomText(40); }

bool IsToken(const std::string& token) {
    if (token.empty() || token.size() > 256) return false;
    for (char c : token)
        if (!IsAlnum(c)) return false;
    return true;
}

// ---------------------------------------------------------------- database

bool Database::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(mutex_);
    // The path is kept even when no file exists yet, so the first save creates it. After a false
    // return the caller must not go on to change the database: a save would replace the refused
    // file.
    path_ = path;
    root_ = Json::object();
    root_["Users"] = Json::object();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    Json read = Json::parse(text.str(), nullptr, false);
    // A missing "Users" is accepted and added below; one that is not an object is refused. An
    // empty file is refused as well, since it doesn't parse. Other top-level members stay in root_
    // and are written back.
    if (read.is_discarded() || !read.is_object() || (read.contains("Users") && !read["Users"].is_object())) {
        error = path + ": not a database of this server (a JSON object with a \"Users\" object); it is left as it is";
        return false;
    }
    if (!read.contains("Users")) read["Users"] = Json::object();
    root_ = std::move(read);
    return true;
}

std::optional<Json> Database::Get(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const Json& users = root_["Users"];
    auto it = users.find(id);
    if (it == users.end()) return std::nullopt;
    // The record is copied out, so the caller can use it after the lock is released.
    return *it;
}

bool Database::Patch(const std::string& id, const Json& members, std::string& error) {
    std::lock_guard lock(mutex_);
    // Indexing makes a null entry for an unknown id, which the next line turns into an empty
    // object.
    Json& record = root_["Users"][id];
    if (!record.is_object()) record = Json::object();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->is_null())
            record.erase(it.key());
        else
            record[it.key()] = *it;
    }
    // A record without members is dropped. If it holds only coinCount and the patch is
    // {"coinCount": null}, the id disappears and Get finds nothing.
    if (record.empty()) root_["Users"].erase(id);
    return Save(error);
}

bool Database::Create(const std::string& id, int coins, std::string& error) {
    std::lock_guard lock(mutex_);
    Json& users = root_["Users"];
    // Returns without touching the error text; AdminUser relies on that to tell an existing record
    // from a failed save.
    if (users.contains(id)) return false;
    users[id] = Json{{"coinCount", coins}, {"GameIdentifier", 0}, {"FCMToken", "dev-device-" + RandomText(22)}};
    return Save(error);
}

std::size_t Database::Size() const {
    std::lock_guard lock(mutex_);
    return root_["Users"].size();
}

// Callers already hold mutex_, which is not recursive, so this must not lock it. Mode 0600 lets
// only the owner read or write the file.
bool Database::Save(std::string& error) { return WriteFileAtomically(path_, root_.dump(2) + "\n", 0600, error); }

// ---------------------------------------------------------------- server

Server::Server(Database& db, Options options, std::function<void(const std::string&)> log)
    : db_(db), options_(std::move(options)), log_(std::move(log)) {
    http_.set_keep_alive_timeout(1);
    http_.Get(kUsersPath, [this](const httplib::Request& q, httplib::Response& r) { Users(q, r); });
    http_.Patch(kUsersPath, [this](const httplib::Request& q, httplib::Response& r) { Users(q, r); });
    http_.Patch("/sendNotification", [this](const httplib::Request& q, httplib::Response& r) { Notify(q, r); });
    http_.Get("/getconfig/pubvendors", [this](const httplib::Request& q, httplib::Response& r) { Location(q, r); });
    http_.Post(R"(/admin/users/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { AdminUser(q, r); });
    http_.Get("/admin/notifications",
              [this](const httplib::Request& q, httplib::Response& r) { AdminNotifications(q, r); });
    // One line per request. The path is printed without its query, where the token travels.
    http_.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
        std::string line = q.method + " " + q.path;
        if (!q.body.empty()) line += " " + Printable(q.body);
        line += " -> " + std::to_string(r.status);
        if (!t_answer.empty()) line += " " + Printable(t_answer);
        // Cleared so that a later request on this thread that never reaches Answer, such as one
        // for an unknown path, doesn't print this reply.
        t_answer.clear();
        Write(line);
    });
}

int Server::Bind(int port) {
    if (port == 0) return http_.bind_to_any_port("127.0.0.1");
    return http_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool Server::Listen() { return http_.listen_after_bind(); }
void Server::Stop() { http_.stop(); }

std::vector<Notification> Server::Notifications() const {
    std::lock_guard lock(mutex_);
    return notifications_;
}

void Server::Write(const std::string& line) {
    // The lock is held while the sink runs, so lines from several threads arrive one at a time.
    // The sink must not call Notifications(), which takes the same mutex.
    std::lock_guard lock(mutex_);
    if (log_) log_(line);
}

bool Server::Authorised(const httplib::Request& req) const {
    return SameToken(req.get_param_value("auth"), options_.token);
}

void Server::Users(const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req)) return Answer(res, 401, kDenied);
    const std::string id = req.matches[1];
    if (req.method == "GET") {
        std::optional<Json> record = db_.Get(id);
        // An unknown id is not an error: the reply is status 200 with the JSON value null.
        return Answer(res, 200, record ? record->dump() : "null");
    }
    Json members = Json::parse(req.body, nullptr, false);
    if (members.is_discarded() || !members.is_object())
        return Answer(
            res, 400,
            R"({"error":"Invalid data; couldn't parse JSON object. Are you sending a JSON object with valid key names?"})");
    std::string error;
    if (!db_.Patch(id, members, error)) return Answer(res, 500, Json{{"error", error}}.dump());
    // The reply repeats the members that were sent, nulls included, and not the merged record.
    Answer(res, 200, members.dump());
}

void Server::Notify(const httplib::Request& req, httplib::Response& res) {
    {
        std::lock_guard lock(mutex_);
        // Kept before the body is checked, so a notification answered with 400 is in the list too.
        notifications_.push_back({req.body});
    }
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Answer(res, 400, R"({"error":"the body is not a JSON object"})");
    Answer(res, 200, R"({"sent":true})");
}

void Server::Location(const httplib::Request&, httplib::Response& res) {
    Answer(res, 200, Json{{"is_request_in_eea_or_unknown", options_.inEea}}.dump());
}

void Server::AdminUser(const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req)) return Answer(res, 401, kDenied);
    const std::string id = req.matches[1];
    int coins = 0;
    if (!req.body.empty()) {
        Json body = Json::parse(req.body, nullptr, false);
        // A missing coinCount is fine and means 0. The value is read as 64 bits so that 3000000000
        // is seen to exceed the int range and refused before the cast; 5.0 is refused because it
        // is not an integer.
        const bool ok = !body.is_discarded() && body.is_object() &&
                        (!body.contains("coinCount") ||
                         (body["coinCount"].is_number_integer() && body["coinCount"].get<std::int64_t>() >= INT32_MIN &&
                          body["coinCount"].get<std::int64_t>() <= INT32_MAX));
        if (!ok) return Answer(res, 400, R"({"error":"the body must be empty or {\"coinCount\": a whole number}"})");
        coins = static_cast<int>(body.value("coinCount", std::int64_t{0}));
    }
    std::string error;
    if (!db_.Create(id, coins, error)) {
        // Create returns false in two cases: error text means the save failed (500), no text means
        // the id was taken (409).
        if (!error.empty()) return Answer(res, 500, Json{{"error", error}}.dump());
        return Answer(res, 409, Json{{"error", "a record for this device id exists"}, {"record", *db_.Get(id)}}.dump());
    }
    Answer(res, 201, db_.Get(id)->dump());
}

void Server::AdminNotifications(const httplib::Request& req, httplib::Response& res) {
    if (!Authorised(req)) return Answer(res, 401, kDenied);
    Json list = Json::array();
    // Each body is added as a JSON string holding the text received, not as a parsed object.
    for (const Notification& n : Notifications()) list.push_back(n.body);
    Answer(res, 200, list.dump());
}

}  // namespace Orvane::Shardfit::DevServer
