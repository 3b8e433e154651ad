/*
 * Builds one JSON object by visiting the field list, keyed by field name.
 */
#include "shell/RuntimeDump.h"

#include "shell/RuntimeParam.h"

nlohmann::json dumpRuntimeParam() {
  const RuntimeParam* rp = RuntimeParam::getInstance();
  nlohmann::json j = nlohmann::json::object();
  RuntimeParam::forEachField([&](const auto& field) { j[field.name] = rp->*field.member; });
  return j;
}
