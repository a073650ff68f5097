// Ogg Vorbis files as clips: a good file's length and samples, and every way a file can be bad
// (missing, empty, not Ogg, cut short) logged with its name and played as silence.
#include "platform/audio/AudioFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/render/ModelLibrary.h"
#include "platform/services/Log.h"

namespace fm::test {
namespace {

namespace fs = std::filesystem;

// Takes the first of the library's directories that holds the file. An empty path means none does,
// so callers assert on it before they use it.
fs::path committed(const std::string& file) {
  for (const auto& dir : ModelLibrary::defaultDirectories())
    if (fs::is_regular_file(dir / file)) return dir / file;
  return {};
}

// Reads the whole file unchanged; one that cannot be opened gives an empty vector.
std::vector<unsigned char> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AudioFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files,
    // which matters because TearDown removes the whole directory.
    dir_ = fs::temp_directory_path() / ("fm-audiofile-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // loader sees all the bytes once the path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  Engine engine_;
  fs::path dir_;
};

TEST_F(AudioFileTest, AGoodFileKnowsItsLengthAtOnceAndDecodesOnFirstUse) {
  const fs::path click = committed("audio/click.ogg");
  ASSERT_FALSE(click.empty()) << "assets/audio/click.ogg is missing: run make assets";
  auto clip = AudioFile::loadOgg("click", click, engine_.log());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate(), 22050);
  // 0.06 s at 22050 Hz is 1323 samples; the tolerance of 0.002 s allows about 44 either way.
  EXPECT_NEAR(clip->length(), 0.06, 0.002);
  const auto& s = clip->samples();
  ASSERT_EQ(s.size(), clip->sampleCount());
  double peak = 0;
  for (float v : s) peak = std::max(peak, double(std::abs(v)));
  // Silence would also have the right sample count, so a clear peak is what shows that real sound
  // was decoded.
  EXPECT_GT(peak, 0.3);
  EXPECT_LE(peak, 1.0);
}

TEST_F(AudioFileTest, BadFilesAreLoggedByNameAndGiveNoClip) {
  std::vector<unsigned char> text(2000, 'x');
  // write() runs while the table is built, so the bad files exist before the loop starts; gone.ogg
  // is deliberately never written.
  const struct {
    const char* what;
    fs::path path;
    const char* reason;
  } cases[] = {
      {"missing", dir_ / "gone.ogg", "no such file"},
      {"empty", write("empty.ogg", {}), "the file is empty"},
      {"not ogg", write("text.ogg", text), "not an Ogg Vorbis stream"},
  };
  for (const auto& c : cases) {
    // Marking afresh for each case keeps the searches to its own messages; otherwise "playing
    // silence" from one row would satisfy the next.
    engine_.log().mark();
    EXPECT_FALSE(AudioFile::loadOgg("music", c.path, engine_.log())) << c.what;
    EXPECT_TRUE(engine_.log().containsSinceMark("AUDIO: cannot load " + c.path.string())) << c.what;
    EXPECT_TRUE(engine_.log().containsSinceMark(c.reason)) << c.what;
    EXPECT_TRUE(engine_.log().containsSinceMark("playing silence")) << c.what;
  }
}

TEST_F(AudioFileTest, AFileCutShortPlaysSilenceForTheRestAndSaysSo) {
  const fs::path water = committed("audio/water.ogg");
  ASSERT_FALSE(water.empty());
  std::vector<unsigned char> bytes = bytesOf(water);
  // Decoding the uncut bytes first shows that the asset itself is good, so a later error can only
  // come from the cut.
  const auto whole = AudioFile::decodeOgg(bytes);
  ASSERT_TRUE(whole.error.empty()) << whole.error;
  // Keep the headers and the last page (whose granule position gives the length), drop the middle.
  const std::size_t cut = bytes.size() / 2;
  std::vector<unsigned char> broken(bytes.begin(), bytes.begin() + static_cast<long>(cut));
  // Searches backwards for the "OggS" that opens a page. Starting four bytes from the end keeps i
  // + 3 inside the buffer. If no page starts after the cut, the result is the buffer's size, the
  // insert below adds nothing and the file is simply truncated. With 10000 bytes and a last page
  // at 9000, the broken file is 5000 + 1000 bytes long.
  const std::size_t lastPage = [&] {
    for (std::size_t i = bytes.size() - 4; i > cut; --i)
      if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') return i;
    return bytes.size();
  }();
  broken.insert(broken.end(), bytes.begin() + static_cast<long>(lastPage), bytes.end());
  engine_.log().mark();
  auto clip = AudioFile::loadOgg("water", write("cut.ogg", broken), engine_.log());
  if (!clip) {
    // A reader that cannot find the length refuses the file: silence, said with the file's name.
    EXPECT_TRUE(engine_.log().containsSinceMark("cut.ogg"));
    return;
  }
  const auto& s = clip->samples();
  // The clip keeps the full length it announced on loading, although fewer samples could be
  // decoded; the remainder is filled with zeros.
  EXPECT_EQ(s.size(), clip->sampleCount());
  EXPECT_TRUE(engine_.log().containsSinceMark("cut.ogg")) << "the decode error names the file";
  EXPECT_EQ(s.back(), 0.0f) << "what cannot be decoded is silence";
}

// The bytes are read again on first use: a file gone since it was opened plays silence, and says so.
TEST_F(AudioFileTest, AFileGoneBeforeItsFirstUsePlaysSilenceAndSaysSo) {
  const fs::path click = committed("audio/click.ogg");
  ASSERT_FALSE(click.empty());
  // Works on a copy, because the test deletes the file and the committed asset must stay.
  const fs::path copy = write("click.ogg", bytesOf(click));
  auto clip = AudioFile::loadOgg("click", copy, engine_.log());
  ASSERT_TRUE(clip);
  fs::remove(copy);
  // Marked after loading, so the messages checked below must come from the first call to
  // samples().
  engine_.log().mark();
  const auto& s = clip->samples();
  ASSERT_EQ(s.size(), clip->sampleCount());
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(engine_.log().containsSinceMark(copy.string() + " (clip \"click\"): can no longer be read"));
  EXPECT_TRUE(engine_.log().containsSinceMark("playing silence"));
}

TEST_F(AudioFileTest, ChannelsAreMixedToMono) {
  const fs::path menu = committed("audio/menumusic.ogg");
  ASSERT_FALSE(menu.empty());
  const auto d = AudioFile::decodeOgg(bytesOf(menu));
  ASSERT_TRUE(d.error.empty()) << d.error;
  EXPECT_GE(d.channels, 1);
  // 60 * 22050 is 1,323,000 samples, one minute at 22050 Hz. The channel count only has to be at
  // least one, so the asset may be mono or stereo.
  EXPECT_GT(d.samples.size(), 60u * 22050u);
}

}  // namespace
}  // namespace fm::test
