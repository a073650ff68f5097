// The autopilot's plan: the city run takes 1 to 100,000 deliveries (a soak of a thousand and more
// must be possible), and the usage line says the range it takes.
#include <gtest/gtest.h>

#include "app/AutopilotRun.h"

namespace fm {
namespace {

TEST(AutopilotPlanTest, TheCityRunTakesOneToAHundredThousandDeliveries) {
  struct Case {
    const char* text;
    int deliveries;  // 0: refused
  };
  const Case cases[] = {{"city 1", 1},
                        {"city 999", 999},
                        {"city 1000", 1000},
                        {" city  100000 ", 100000},
                        {"city 100001", 0},
                        {"city 0", 0},
                        {"city 99999999999999999999", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AutopilotPlan plan;
    std::string error;
    const bool ok = parseAutopilotPlan(c.text, plan, error);
    EXPECT_EQ(ok, c.deliveries > 0) << error;
    if (ok) {
      EXPECT_EQ(plan.cityDeliveries, c.deliveries);
    } else {
      EXPECT_NE(error.find("1 to 100000"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace fm
