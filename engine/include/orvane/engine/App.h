#pragma once
// Process-wide facts and requests: development build, device id, quitting.

#include <string>

namespace Orvane::App {

bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool dev);

// A random id made on first use and kept in the data folder ("device_id"), so it is stable per install.
std::string DeviceId();

// Asks the main loop to end after this frame with the exit code.
void Quit(int exitCode = 0);
bool QuitRequested();
int ExitCode();
void ResetQuit();

}  // namespace Orvane::App
