// The font atlas kept between runs: a later start reads back exactly what rasterising made, and a
// damaged, truncated or stale cache file is noticed, logged, rebuilt and rewritten.
#include "platform/backend/FontAtlasData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/services/Log.h"

namespace fm {
namespace {

namespace fs = std::filesystem;

std::vector<char> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened gives an empty vector, so a missing cache fails a comparison with
  // the good bytes instead of throwing.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<char>& bytes) {
  // Truncating matters for the shortened cases: no tail of the longer file stays behind. The
  // stream closes on return, so the bytes are on disk before the next read.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FontAtlasDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts_ = FontAtlasData::readFonts(log_);
    // Skipping here also keeps the test body from running, so the tests can dereference `fonts_`
    // and `fresh_` unchecked.
    if (!fonts_) GTEST_SKIP() << "DejaVu Sans is not installed";
    fresh_ = FontAtlasData::rasterise(*fonts_, log_);
    ASSERT_TRUE(fresh_);
    // The process id keeps test processes running side by side out of each other's folder. The
    // folder is only named and cleared, not created, so each test starts without a cache.
    dir_ = fs::temp_directory_path() / ("fm-font-cache-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, and it also removes the plain file that one
    // test puts at this path.
    fs::remove_all(dir_, ec);
  }
  fs::path file() const { return dir_ / FontAtlasData::kCacheFile; }

  Log log_;
  std::optional<FontAtlasData::Fonts> fonts_;
  std::optional<FontAtlasData> fresh_;
  fs::path dir_;
};

TEST_F(FontAtlasDataTest, ASecondStartReadsBackWhatTheFirstRasterised) {
  // Glyphs are packed into the rows they need, not a whole square.
  EXPECT_LT(fresh_->height, 2048);
  EXPECT_EQ(fresh_->pixels.size(), static_cast<std::size_t>(fresh_->width) * fresh_->height);

  // Marked after the fixture's own rasterising, so only lines from the two calls below count.
  log_.mark();
  const auto first = FontAtlasData::obtain(dir_, log_);
  ASSERT_TRUE(first);
  EXPECT_TRUE(*first == *fresh_);
  ASSERT_TRUE(fs::exists(file()));

  const auto second = FontAtlasData::obtain(dir_, log_);
  ASSERT_TRUE(second);
  EXPECT_TRUE(*second == *fresh_);
  EXPECT_TRUE(log_.linesSinceMark().empty()) << log_.linesSinceMark().front();
}

TEST_F(FontAtlasDataTest, ADamagedOrStaleCacheIsRebuiltWithALogLine) {
  ASSERT_TRUE(FontAtlasData::obtain(dir_, log_));
  const std::vector<char> good = bytesOf(file());
  // Keeps the offsets used below inside the file: byte 100 and the 1000th from the end.
  ASSERT_GT(good.size(), 4096u);

  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  const Damage damages[] = {
      {"a flipped bit among the pixels",
       [&] {
         auto b = good;
         // The length stays the same, so only a check of the contents can notice this.
         b[b.size() - 1000] ^= 0x10;
         writeBytes(file(), b);
       }},
      {"a flipped bit in the glyph table",
       [&] {
         auto b = good;
         b[100] ^= 0x01;
         writeBytes(file(), b);
       }},
      {"the last byte missing",
       [&] {
         writeBytes(file(), {good.begin(), good.end() - 1});
       }},
      {"half the file",
       [&] {
         writeBytes(file(), {good.begin(), good.begin() + good.size() / 2});
       }},
      {"an empty file", [&] { writeBytes(file(), {}); }},
      {"a few bytes",
       [&] {
         writeBytes(file(), {'F', 'M'});
       }},
      {"another program's file", [&] { writeBytes(file(), std::vector<char>(good.size(), 'x')); }},
      {"an atlas of other fonts",
       [&] {
         std::string error;
         // The file is whole and well formed; its key alone differs, by one. A failed assertion
         // leaves only this lambda, and the loop goes on.
         ASSERT_TRUE(fresh_->save(file(), FontAtlasData::cacheKey(*fonts_) + 1, error)) << error;
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply();
    log_.mark();
    const auto atlas = FontAtlasData::obtain(dir_, log_);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(*atlas == *fresh_);
    EXPECT_TRUE(log_.containsSinceMark("font cache")) << "nothing logged";
    // Rewritten whole, so the next start reads it again.
    EXPECT_EQ(bytesOf(file()), good);
  }
}

// A plain file in the way blocks writing even for root, which a read-only folder would not.
TEST_F(FontAtlasDataTest, ACacheThatCannotBeWrittenStillGivesTheAtlas) {
  // A file where the cache folder should be.
  writeBytes(dir_, {'x'});
  log_.mark();
  const auto atlas = FontAtlasData::obtain(dir_, log_);
  ASSERT_TRUE(atlas);
  EXPECT_TRUE(*atlas == *fresh_);
  EXPECT_TRUE(log_.containsSinceMark("cannot keep the font atlas"));
}

}  // namespace
}  // namespace fm
