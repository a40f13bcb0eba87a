#pragma once
// A stand-in for the game's outside services on this machine, for people and tests: the rewards
// database ("Users/<device id>.json", read and merged by PATCH, a wrong token answered 401), the
// notification function (kept and printed), and the consent-location endpoint. It listens on
// 127.0.0.1 only and keeps the database in one JSON file, replaced atomically on every change.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Shardfit::DevServer {

using Json = nlohmann::ordered_json;

// Writes the file through a temporary beside it (flushed to disk, then renamed over it), with the
// given permissions. False with a reason on failure; the old file is untouched then.
bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode, std::string& error);

// A fresh token of 40 letters and digits from the system's random source.
std::string NewToken();
// Letters and digits only, 1 to 256 of them.
bool IsToken(const std::string& token);

// The users database: {"Users": {"<device id>": {...}}} in a file.
class Database {
public:
    // Reads the file; a missing file is an empty database. False with a reason when it is not one.
    bool Open(const std::string& path, std::string& error);
    std::optional<Json> Get(const std::string& id) const;
    // Merges the members into the record (creating it); a null member removes that key.
    bool Patch(const std::string& id, const Json& members, std::string& error);
    // Makes a record with a coin count, an interstitial count of 0 and a made-up device token,
    // unless one exists. True when it was made.
    bool Create(const std::string& id, int coins, std::string& error);
    std::size_t Size() const;

private:
    bool Save(std::string& error);
    mutable std::mutex mutex_;
    std::string path_;
    Json root_ = Json::object();
};

struct Notification {
    std::string body;
};

struct Options {
    std::string token;
    bool inEea = false;
};

class Server {
public:
    // Each line of the log (one per request) goes to the sink; the token never appears in it.
    Server(Database& db, Options options, std::function<void(const std::string&)> log);
    // Binds 127.0.0.1; port 0 takes any free one. The port bound, or -1.
    int Bind(int port);
    // Serves until Stop().
    bool Listen();
    void Stop();
    bool IsRunning() const { return http_.is_running(); }
    std::vector<Notification> Notifications() const;

private:
    bool Authorised(const httplib::Request& req) const;
    void Write(const std::string& line);
    void Users(const httplib::Request& req, httplib::Response& res);
    void Notify(const httplib::Request& req, httplib::Response& res);
    void Location(const httplib::Request& req, httplib::Response& res);
    void AdminUser(const httplib::Request& req, httplib::Response& res);
    void AdminNotifications(const httplib::Request& req, httplib::Response& res);

    Database& db_;
    Options options_;
    std::function<void(const std::string&)> log_;
    httplib::Server http_;
    mutable std::mutex mutex_;
    std::vector<Notification> notifications_;
};

}  // namespace Orvane::Shardfit::DevServer
