/*
 * Holds process-wide application state: the development flag, a pending quit with its exit code,
 * and a device id cached in memory and stored in the data folder. Quit only records the request;
 * the code that polls QuitRequested has to act on it.
 */
#include "orvane/engine/App.h"

#include <atomic>
#include <cstdio>
#include <random>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane::App {
namespace {
bool g_dev = false;
std::atomic<bool> g_quit{false};
std::atomic<int> g_exitCode{0};
std::string g_deviceId;
std::string g_deviceIdFolder;
}  // namespace

bool IsDevelopmentBuild() { return g_dev; }
void SetDevelopmentBuild(bool dev) { g_dev = dev; }

std::string DeviceId() {
    // The cached id counts only for the folder it came from; a changed data folder reads or
    // creates another.
    if (!g_deviceId.empty() && g_deviceIdFolder == Files::DataFolder()) return g_deviceId;
    g_deviceIdFolder = Files::DataFolder();
    std::string path = g_deviceIdFolder + "/device_id";
    if (auto text = Files::ReadAllText(path)) {
        std::string id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
        // An id of any other length is ignored and replaced by a new one.
        if (id.size() == 32) {
            g_deviceId = id;
            return g_deviceId;
        }
    }
    std::random_device rd;
    char buf[33];
    // Each pass writes 8 digits and a terminator that the next pass overwrites: 4 * 8 + 1 = 33
    // bytes.
    for (int i = 0; i < 4; ++i) std::snprintf(buf + i * 8, 9, "%08x", rd());
    g_deviceId.assign(buf, 32);
    if (!Files::ReplaceAtomically(path, g_deviceId)) Log::Warning("App", "Could not store the device id");
    return g_deviceId;
}

void Quit(int exitCode) {
    // Stored before the flag, so a thread that sees the quit request also sees its code.
    g_exitCode = exitCode;
    g_quit = true;
}
bool QuitRequested() { return g_quit; }
int ExitCode() { return g_exitCode; }
void ResetQuit() {
    g_quit = false;
    g_exitCode = 0;
}

}  // namespace Orvane::App
