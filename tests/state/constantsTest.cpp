// The shared game state: program-start values, the time tables, GetValue and the script access.
#include "state/constants.h"

#include <gtest/gtest.h>

#include "platform/core/FieldList.h"

namespace fm {
namespace {

// Exercises the static state in constants through direct access, lookup by name and the GetValue
// mapping. Because that state outlives a single test, the tests that read fields first call
// resetToProgramStart. Writes by name go through set, which checks the JSON type and reports
// failure in a string, and describe then exposes the same fields for reading.
TEST(constantsTest, GetValueMapsEveryDirectionAndZeroOutsideTheRange) {
  struct Case {
    int options;
    glm::vec3 expected;
  };
  // The values 6 and -1 lie just outside the six directions, and the cast lets them through to
  // reach the zero-vector fallback.
  const Case cases[] = {{0, {0, 1, 0}},  {1, {0, -1, 0}}, {2, {-1, 0, 0}}, {3, {1, 0, 0}},
                        {4, {0, 0, 1}},  {5, {0, 0, -1}}, {6, {0, 0, 0}},  {-1, {0, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(constants::GetValue(static_cast<Directions>(c.options)), c.expected) << c.options;
}

TEST(constantsTest, TimeTablesHoldTheLimitsInSeconds) {
  constants::resetToProgramStart();
  EXPECT_EQ(constants::leveltimer[0], 75);
  EXPECT_EQ(constants::leveltimer[3], 155);
  EXPECT_EQ(constants::leveltimer[9], 260);
  EXPECT_EQ(constants::pickuptime[5], 113);
  EXPECT_EQ(constants::droptime[9], 106);
}

TEST(constantsTest, FieldsCanBeReadAndWrittenByNameWithTheirTypes) {
  constants::resetToProgramStart();
  std::string error;
  EXPECT_TRUE(constants::set("currentlevel", 4, error));
  EXPECT_EQ(constants::currentlevel, 4);
  EXPECT_TRUE(constants::set("triggerenter", true, error));
  EXPECT_TRUE(constants::set("damage", 2.5, error));
  EXPECT_FLOAT_EQ(constants::damage, 2.5f);
  EXPECT_FALSE(constants::set("currentlevel", 1.5, error)) << "an int field takes no fraction";
  EXPECT_FALSE(constants::set("triggerenter", 1, error));
  EXPECT_FALSE(constants::set("leveltimer", nlohmann::json::array({1, 2}), error));
  EXPECT_FALSE(constants::set("nosuchfield", 1, error));
  // The same string is passed to each set call, so this looks for the field name from the latest
  // failure.
  EXPECT_NE(error.find("nosuchfield"), std::string::npos);

  FieldList fields;
  constants::describe(fields);
  // Still 4, so the rejected 1.5 was neither rounded nor stored.
  EXPECT_EQ(fields.values()["currentlevel"], 4);
  EXPECT_EQ(fields.values()["leveltimer"].size(), 10u);
  // Checks that the reset undoes the writes above, and also keeps them from leaking into later
  // tests in this process.
  constants::resetToProgramStart();
  EXPECT_EQ(constants::currentlevel, 0);
  EXPECT_FALSE(constants::triggerenter);
}

}  // namespace
}  // namespace fm
