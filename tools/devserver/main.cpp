// shardfit-devserver: the game's outside services on this machine, so that the remote rewards can
// be tried without them. See DevServer.h for what it answers.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DevServer.h"

namespace {

namespace fs = std::filesystem;
using namespace Orvane::Shardfit;

// The initialisers double as the defaults that the help text shows. CLI11 writes into these fields
// by reference, so the object must stay in place until parsing is over. An empty token,
// gameDataDir or writeConfig means the option was not given.
struct Settings {
    int port = 8421;
    std::string db = "shardfit-devserver.json";
    std::string token;
    std::vector<std::string> users;
    std::string gameDataDir;
    int coins = 0;
    bool inEea = false;
    std::string writeConfig;
};

// std::endl flushes each line, so a script reading the output through a pipe sees it at once.
void Say(const std::string& line) { std::cout << "shardfit-devserver: " << line << std::endl; }

// Gives back the exit code 1, so that main can report and leave in one statement.
int Fail(const std::string& why) {
    std::cerr << "shardfit-devserver: " << why << std::endl;
    return 1;
}

// The device id the game keeps in its data folder ("device_id"), made there as the game would make
// it when the folder has none yet.
bool GameDeviceId(const std::string& dataDir, std::string& id, std::string& error) {
    const fs::path file = fs::path(dataDir) / "device_id";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        id = text.str();
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        // Line ends and spaces at the end are gone by now, so a file of 32 characters and a
        // newline passes. An id of any other length is an error, and the file is left as it is.
        if (id.size() != 32) {
            error = file.string() + ": not a device id of the game (32 characters)";
            return false;
        }
        return true;
    }
    fs::create_directories(dataDir, ec);
    std::random_device rd;
    char buf[33];
    // Each round writes eight hex digits and a terminator, which the next round overwrites:
    // offsets 0, 8, 16 and 24 give 32 digits, and the last terminator lands in buf[32]. The zero
    // padding in %08x keeps the length fixed when a random number is small.
    for (int i = 0; i < 4; ++i) std::snprintf(buf + i * 8, 9, "%08x", rd());
    id.assign(buf, 32);
    return DevServer::WriteFileAtomically(file.string(), id, 0644, error);
}

std::string Quoted(const std::string& s);

// The game next to this program in a build tree (with the source tree's assets), else its name.
std::string GameCommand() {
    std::error_code ec;
    // The link names the running binary whatever the working directory or PATH. Where it cannot be
    // read, the bare command name is the answer.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "shardfit";
    // The first step drops the file name and the next two drop two folders:
    // /w/build/tools/devserver/shardfit-devserver gives /w/build.
    const fs::path build = self.parent_path().parent_path().parent_path();
    const fs::path game = build / "app" / "shardfit";
    if (!fs::exists(game, ec)) return "shardfit";
    std::string command = game.string();
    // Climbs from the build folder towards the root and takes the nearest folder with
    // assets/catalogue.json, so a build folder inside the source tree finds that tree's assets.
    // The root itself is not tried, and without a match the command has no --assets.
    for (fs::path p = build; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::exists(p / "assets" / "catalogue.json", ec)) {
            command += " --assets " + Quoted((p / "assets").string());
            break;
        }
    }
    return command;
}

// Makes a path fit to paste into a shell. Text of plain characters alone stays as it is; other
// text goes into single quotes, where a quote has to close the string, stand escaped and open it
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:") ==
        std::string::npos)
        return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    CLI::App app{
        "shardfit-devserver: a stand-in on this machine (127.0.0.1 only) for the rewards database, its\n"
        "notification function and the consent-location endpoint, so that the game's remote rewards\n"
        "can be tried and tested without the outside services."};
    app.add_option("--port", s.port, "Port on 127.0.0.1; 0 takes any free one (printed on start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--db", s.db, "The users database, a JSON file (made when missing)")->capture_default_str();
    app.add_option("--token", s.token, "Database token, letters and digits (default: a new random one each start)");
    app.add_option("--user", s.users, "Make a record for this device id, unless it has one (repeatable)");
    app.add_option("--game-data-dir", s.gameDataDir,
                   "Make a record for the device id in this game data folder (the id is made there if it has none)");
    app.add_option("--coins", s.coins, "Coin count of the records --user and --game-data-dir make")
        ->capture_default_str();
    app.add_flag(
        "--in-eea", s.inEea,
        "The consent-location endpoint answers that the request comes from the EEA (the game then asks for consent)");
    app.add_option("--write-config", s.writeConfig,
                   "Write a settings file for `shardfit --config` that points the game here");
    app.footer(
        "Requests: GET and PATCH /Users/<device id>.json?auth=TOKEN, PATCH /sendNotification,\n"
        "GET /getconfig/pubvendors, POST /admin/users/<device id>?auth=TOKEN (body {\"coinCount\": N} or none),\n"
        "GET /admin/notifications?auth=TOKEN. One line per request on standard output.\n"
        "Exit codes: 0 stopped by SIGINT or SIGTERM, 1 could not start, others for bad flags.");
    try {
        // CLI11 reports --help by an exception too, so the handler below also serves that case;
        // app.exit prints the fitting text and picks the exit code.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // Only a token from the command line needs the test. It travels as the auth value of a URL,
    // where letters and digits need no escaping.
    if (s.token.empty()) {
        s.token = DevServer::NewToken();
    } else if (!DevServer::IsToken(s.token)) {
        return Fail("--token must be 1 to 256 letters and digits");
    }

    std::string error;
    DevServer::Database db;
    if (!db.Open(s.db, error)) return Fail(error);
    // The id from the game folder joins those of --user, so that one loop below tests them and
    // makes their records.
    std::vector<std::string> ids = s.users;
    if (!s.gameDataDir.empty()) {
        std::string id;
        if (!GameDeviceId(s.gameDataDir, id, error)) return Fail(error);
        ids.push_back(id);
    }
    for (const std::string& id : ids) {
        // An id is one segment of the path /Users/<id>.json, so a slash inside it would split the
        // segment.
        if (id.empty() || id.find('/') != std::string::npos)
            return Fail("--user: \"" + id + "\" cannot be a device id");
        // Create has three outcomes: true for a new record, false with a text in error for a
        // failure, and false with error still empty for a device that has a record. The order of
        // the branches rests on that.
        if (db.Create(id, s.coins, error)) {
            Say("made a record for device " + id + " with " + std::to_string(s.coins) + " coins");
        } else if (!error.empty()) {
            return Fail(error);
        } else {
            Say("device " + id + " has a record already");
        }
    }

    // SIGINT and SIGTERM are taken by one thread, which stops the server; every other thread
    // (the server's) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to come before the first thread starts, since a thread takes its mask from its
    // creator. Unblocked, either signal would end the process by its default action instead of
    // waiting for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevServer::Server server(db, {s.token, s.inEea}, [](const std::string& line) { std::cout << line << std::endl; });
    // With --port 0 the real port is known only from this result. The base address, the settings
    // file and the printed lines are therefore made after binding, and from port rather than
    // s.port.
    const int port = server.Bind(s.port);
    if (port < 0) return Fail("cannot listen on 127.0.0.1:" + std::to_string(s.port) + " (in use, or not allowed)");
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    if (!s.writeConfig.empty()) {
        // The consent location is asked only where consent is needed in the EEA alone.
        DevServer::Json config = {
            {"remote", {{"APIURL", base + "/"}, {"auth", s.token}, {"notificationURL", base + "/sendNotification"}}},
            {"ads", {{"consentSetting", "RequireOnlyInEEA"}, {"consentLocationBaseAddress", base}}}};
        // Only its owner may read it: it holds the token.
        if (!DevServer::WriteFileAtomically(s.writeConfig, config.dump(2) + "\n", 0600, error)) return Fail(error);
    }
    const std::size_t records = db.Size();
    Say("listening on " + base + " (database " + s.db + ", " + std::to_string(records) +
        (records == 1 ? " record)" : " records)"));
    if (!s.writeConfig.empty()) {
        std::string command = GameCommand() + " --config " + Quoted(s.writeConfig);
        // The game has to run on the same data folder, or it would present another device id than
        // the one given a record above.
        if (!s.gameDataDir.empty()) command += " --data-dir " + Quoted(s.gameDataDir);
        Say("settings written to " + s.writeConfig + "; play against this server with:");
        std::cout << "  " << command << std::endl;
    }

    // The thread borrows server and stopSignals by reference, so it must be joined before main
    // leaves their scope.
    std::thread stopper([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    // Blocks the main thread while the server runs; the stopper's call to Stop ends it.
    const bool served = server.Listen();
    if (!served) {
        // Listening failed on its own: wake the stopper, which waits for a signal.
        kill(getpid(), SIGTERM);
    }
    // Reached on both ways out: after a signal from outside, or after the one sent just above,
    // which stays pending until sigwait takes it if the stopper is not waiting yet.
    stopper.join();
    Say("stopped");
    return served ? 0 : 1;
}
