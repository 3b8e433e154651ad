#pragma once
#include <nlohmann/json.hpp>

// Every run-time parameter by its field name, for the runner's dump.
[[nodiscard]] nlohmann::json dumpRuntimeParam();
