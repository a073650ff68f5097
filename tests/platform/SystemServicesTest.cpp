// The system services: which links are opened.
#include "platform/services/SystemServices.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace fm {
namespace {

TEST(SystemServicesTest, OnlyWebLinksOpenWhateverTheCaseOfTheirScheme) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The refused near misses show that the scheme must match whole and be followed by "://", and
  // that a leading space is not trimmed.
  const Case cases[] = {
      {"https://example.org/a", true}, {"HTTPS://example.org/b", true},
      {"Http://example.org/c", true},  {"hTtP://example.org/d", true},
      {"file:///etc/passwd", false},   {"javascript:alert(1)", false},
      {"httpsx://example.org", false}, {"https:example.org", false},
      {" https://example.org", false}, {"", false},
  };
  Engine engine;
  for (const Case& c : cases) {
    // The engine is shared by all cases and its list keeps growing, so each case is measured
    // against the size just before it: one more when opened, unchanged when refused.
    const std::size_t before = engine.system().openedUrls().size();
    EXPECT_EQ(engine.system().openUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(engine.system().openedUrls().size(), before + (c.opens ? 1 : 0)) << c.url;
  }
}

}  // namespace
}  // namespace fm
