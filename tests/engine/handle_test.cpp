// The tables that outlive scenes (the handle table, the minimap's shown
// blips) outlive every engine too, even one held in static storage that was
// built before them: its teardown still removes handles and blips.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

TEST(HandleTable, AnEngineInStaticStorageTearsDownAfterTheTablesItUses) {
  // A fresh process, so the table is first used after the static engine is built.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static Harness h;  // built before any handle exists
        h.load("Garage");
        h.frames(2);
        h.load("Scene1");  // mission 1 shows its blip on the map
        h.frames(2);
        std::exit(0);  // runs static destructors: the engine's teardown after the table's
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace test
