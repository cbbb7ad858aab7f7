/*
 * Checks how asset paths without an extension are turned into files under a list of root folders,
 * and how prefabs are loaded, cached and released. Each test fills a temporary folder with small
 * files and builds the asset service on it, either directly or installed in a World. Where
 * messages matter, an ErrorLog is created before the load so that it catches the lines logged. The
 * caching tests rewrite files between loads to tell a cached prefab from one read again.
 */
#include "engine/assets/assets.h"

#include <gtest/gtest.h>

#include "tests/assets/asset_root.h"

using namespace engine;
using engine::testing::AssetRoot;
using engine::testing::ErrorLog;

namespace {

// The files hold only "x", which is no valid picture or sound, so these lookups must work from
// names alone. Where two extensions exist for one name, the order counts: svg before png, json
// before txt.
TEST(AssetsFind, TriesTheExtensionsOfEachKind) {
  AssetRoot root;
  for (const char* f : {"Pics/a.svg", "Pics/b.png", "Pics/c.svg", "Pics/c.png", "Sounds/x.wav", "Sounds/y.ogg",
                        "Anims/s.json", "Data/t.txt", "Data/u.json", "Data/v.txt", "Data/v.json"})
    root.Write(f, "x");
  Assets assets({root.dir()});

  struct Case {
    const char* path;
    AssetKind kind;
    const char* expected;  // relative to the root; null when nothing should be found
  };
  const Case cases[] = {
      {"Pics/a", AssetKind::Picture, "Pics/a.svg"},
      {"Pics/b", AssetKind::Picture, "Pics/b.png"},
      {"Pics/c", AssetKind::Picture, "Pics/c.svg"},  // vector art first
      {"Pics/b.png", AssetKind::Picture, "Pics/b.png"},
      {"Sounds/x", AssetKind::Sound, "Sounds/x.wav"},
      {"Sounds/y", AssetKind::Sound, "Sounds/y.ogg"},
      {"Sounds/x", AssetKind::Picture, nullptr},
      {"Sounds/x.wav", AssetKind::Picture, nullptr},  // an extension of another kind is not taken as it is
      {"Anims/s", AssetKind::Skeleton, "Anims/s.json"},
      {"Data/t", AssetKind::Text, "Data/t.txt"},
      {"Data/u", AssetKind::Text, "Data/u.json"},
      {"Data/v", AssetKind::Text, "Data/v.json"},
      {"Data/t", AssetKind::Prefab, nullptr},
      {"Pics/missing", AssetKind::Picture, nullptr},
      {"", AssetKind::Text, nullptr},
      {"Pics/../Pics/a", AssetKind::Picture, nullptr},
      {"../outside", AssetKind::Text, nullptr},
      {"/etc/hostname", AssetKind::Text, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto found = assets.Find(c.path, c.kind);
    if (!c.expected) {
      // The found path is streamed only when the check fails, and then it has a value, so the
      // dereference is never made on an empty result.
      EXPECT_FALSE(found.has_value()) << *found;
      EXPECT_FALSE(assets.Exists(c.path, c.kind));
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, root.dir() / c.expected);
    EXPECT_TRUE(assets.Exists(c.path, c.kind));
  }
}

TEST(AssetsFind, EarlierRootWinsAndLaterRootsFillIn) {
  AssetRoot source;
  // The second root lies inside the first, but "Sounds/win" is looked up from the top of a root,
  // so only the second root can supply it.
  std::filesystem::path generated = source.dir() / "generated";
  source.Write("Sounds/click.wav", "x");
  source.Write("generated/Sounds/click.wav", "x");
  source.Write("generated/Sounds/win.wav", "x");
  Assets assets({source.dir(), generated});
  EXPECT_EQ(assets.Find("Sounds/click", AssetKind::Sound), source.dir() / "Sounds/click.wav");
  EXPECT_EQ(assets.Find("Sounds/win", AssetKind::Sound), generated / "Sounds/win.wav");
}

TEST(AssetsService, InstalledServiceIsAlsoTheWorldsAssetDatabase) {
  AssetRoot root;
  World world;
  Assets& assets = Assets::Install(world, {root.dir()});
  EXPECT_EQ(world.Get<Assets>(), &assets);
  // The one object must be reachable under its own type and under its base type; the cast makes
  // the two pointers comparable.
  EXPECT_EQ(world.Get<AssetDatabase>(), static_cast<AssetDatabase*>(&assets));
  EXPECT_EQ(world.Get<AssetDatabase>()->roots(), std::vector<std::filesystem::path>{root.dir()});
}

// A prefab that doesn't exist is an ordinary answer, unlike a refused path or a broken file, which
// do leave an error line.
TEST(AssetsLoadPrefab, MissingPrefabIsNullWithoutAnyErrorLine) {
  AssetRoot root;
  Assets assets({root.dir()});
  ErrorLog log;
  std::vector<std::string> errors;
  EXPECT_EQ(assets.LoadPrefab("Levels/level_999", &errors), nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST(AssetsLoadPrefab, PathsOutsideTheRootsAreRefusedWithOneLine) {
  AssetRoot root;
  root.Write("secret.json", R"({"name": "Secret"})");
  // The root is the Levels subfolder, so secret.json really exists one level above it. Both
  // "../secret" and "Levels/../../secret" would lead to that file if they were followed, so a null
  // result can't be put down to a missing file.
  Assets assets({root.dir() / "Levels"});
  ErrorLog log;
  for (const char* path : {"../secret", "Levels/../../secret", "/tmp/secret"}) {
    SCOPED_TRACE(path);
    log.lines.clear();
    std::vector<std::string> errors;
    EXPECT_EQ(assets.LoadPrefab(path, &errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string(path) + ": \"" + path + "\" is not an asset path (absolute, or climbing out with \"..\")");
    // The same single line must reach both the caller's list and the log.
    EXPECT_EQ(log.lines, errors);
  }
}

TEST(AssetsLoadPrefab, ParsedOnceAndSharedUntilReleased) {
  AssetRoot root;
  root.Write("Levels/level_7.json", R"({"name": "Level"})");
  Assets assets({root.dir()});
  auto first = assets.LoadPrefab("Levels/level_7");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->path(), "Levels/level_7");
  EXPECT_EQ(first->file(), "Levels/level_7.json");

  // The file changing on disk does not matter while the prefab is cached.
  root.Write("Levels/level_7.json", "not json");
  // Reading the file again would fail on the broken text, so getting the same pointer shows that
  // the cache answered.
  EXPECT_EQ(assets.LoadPrefab("Levels/level_7"), first);
  EXPECT_EQ(assets.ReleaseUnused(), 0u);  // still held by `first`
  EXPECT_EQ(assets.LoadPrefab("Levels/level_7"), first);

  // The valid text has to be back before the release, because the load after it reads the disk
  // again.
  root.Write("Levels/level_7.json", R"({"name": "Level"})");
  const Prefab* old = first.get();
  // Drops the last reference outside the cache, which lets ReleaseUnused count 1 where it counted
  // 0 before.
  first.reset();
  EXPECT_EQ(assets.ReleaseUnused(), 1u);
  auto again = assets.LoadPrefab("Levels/level_7");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again.get(), old);
}

TEST(AssetsLoadPrefab, ReleasingAnOuterPrefabReleasesTheOnesOnlyItPlaced) {
  AssetRoot root;
  root.Write("Characters/Player.json", R"({"name": "Player"})");
  root.Write("Levels/level_1.json", R"({"children": [{"prefab": "Characters/Player"}]})");
  Assets assets({root.dir()});
  // The returned pointer is gone at the end of this statement, so nothing outside the cache holds
  // the level.
  ASSERT_NE(assets.LoadPrefab("Levels/level_1"), nullptr);
  // Two in a single call: the level, and the Player that only the level was still holding.
  EXPECT_EQ(assets.ReleaseUnused(), 2u);
}

TEST(AssetsLoadPrefab, BrokenPrefabIsNotCachedSoAFixedFileLoads) {
  AssetRoot root;
  root.Write("Levels/level_2.json", R"({"name": 5})");
  Assets assets({root.dir()});
  ErrorLog log;
  EXPECT_EQ(assets.LoadPrefab("Levels/level_2"), nullptr);
  // The message gives the file, then the object, then the field; the object is called level_2
  // here, as its own name is the broken field.
  EXPECT_EQ(log.lines, std::vector<std::string>{"Levels/level_2.json: level_2: name: expected a string"});
  root.Write("Levels/level_2.json", R"({"name": "Level"})");
  // Had the failed load been remembered, this would still be null in spite of the repaired file.
  EXPECT_NE(assets.LoadPrefab("Levels/level_2"), nullptr);
}

}  // namespace
