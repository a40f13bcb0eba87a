#pragma once
// The framework's former path of orvane/engine/JsonWriter.h, which moved to the engine's base so that the
// engine's preferences read and write JSON with the one reader and writer of the project.
#include "orvane/engine/JsonWriter.h"
