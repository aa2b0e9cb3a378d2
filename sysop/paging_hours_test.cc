#include "sysop/paging_hours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

void PutTime(std::string* record, size_t offset, std::string_view time) {
  (*record)[offset] = static_cast<char>(time.size());
  record->replace(offset + 1, time.size(), time);
}

// A CONFIG.RA record with one period for every weekday and a maximum of pages.
std::string ConfigRa(std::string_view start, std::string_view end, int max_pages) {
  std::string record(kConfigRaSize, '\0');
  for (size_t day = 0; day < 7; ++day) {
    PutTime(&record, 595 + 6 * day, start);
    PutTime(&record, 637 + 6 * day, end);
  }
  record[1485] = static_cast<char>(max_pages);
  return record;
}

DateTime At(int hour, int minute, int weekday = 3) {
  return DateTime{1994, 1, 5, hour, minute, 0, 0, weekday};
}

TEST(PagingHoursTest, ClockValues) {
  struct Case {
    std::string time;
    int want;
  } cases[] = {
      {"08:00", 800}, {"22:01", 2201}, {"23:59", 2359}, {"8:30", 0},  // "8:" and "0" by place
      {"ab:15", 15},  {"07:xy", 700},  {"", 0},         {"12", 1200},  {" 9:05", 905},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockValue(c.time), c.want) << c.time;
}

TEST(PagingHoursTest, WithinTheHoursEndsIncluded) {
  const PagingRules day = PagingRulesFrom(ConfigRa("08:00", "22:00", 2));
  const PagingRules night = PagingRulesFrom(ConfigRa("22:00", "02:00", 2));
  struct Case {
    const PagingRules* rules;
    int hour, minute;
    bool want;
  } cases[] = {
      {&day, 7, 59, false}, {&day, 8, 0, true},    {&day, 22, 0, true},
      {&day, 22, 1, false}, {&night, 23, 0, false}, {&night, 1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithinPagingHours(*c.rules, At(c.hour, c.minute)), c.want)
        << c.hour << ":" << c.minute;
  }
}

TEST(PagingHoursTest, TheWeekdayChoosesTheEntry) {
  std::string record = ConfigRa("00:00", "00:00", 3);
  PutTime(&record, 595 + 6 * 3, "09:00");  // Wednesday
  PutTime(&record, 637 + 6 * 3, "17:00");
  const PagingRules rules = PagingRulesFrom(record);
  EXPECT_EQ(rules.max_pages, 3);
  EXPECT_EQ(rules.start[3], "09:00");
  EXPECT_TRUE(WithinPagingHours(rules, At(12, 0, 3)));
  EXPECT_FALSE(WithinPagingHours(rules, At(12, 0, 2)));
  EXPECT_FALSE(WithinPagingHours(rules, At(12, 0, 4)));
}

TEST(PagingHoursTest, ReadingTheFile) {
  testing::TempDir dir;
  const std::string path = dir.File("CONFIG.RA");
  PagingRules rules;
  EXPECT_TRUE(ReadPagingRules(testing::Disk(), path, &rules).IsNotFound());

  ASSERT_EQ(testing::Disk().ReplaceFile(path, ConfigRa("08:00", "22:00", 255)), kIoOk);
  ASSERT_TRUE(ReadPagingRules(testing::Disk(), path, &rules).ok());
  EXPECT_EQ(rules.max_pages, 255);
  EXPECT_EQ(rules.end[6], "22:00");

  // A file one byte short of its record is damaged; a longer one is read as its record.
  ASSERT_EQ(testing::Disk().ReplaceFile(path, ConfigRa("08:00", "22:00", 1).substr(0, kConfigRaSize - 1)),
            kIoOk);
  EXPECT_TRUE(ReadPagingRules(testing::Disk(), path, &rules).IsDamaged());
  ASSERT_EQ(testing::Disk().ReplaceFile(path, ConfigRa("09:00", "10:00", 1) + "more"), kIoOk);
  ASSERT_TRUE(ReadPagingRules(testing::Disk(), path, &rules).ok());
  EXPECT_EQ(rules.start[0], "09:00");

  // A length byte above 5 reads 5 characters.
  std::string record = ConfigRa("08:00", "22:00", 1);
  record[595] = static_cast<char>(200);
  ASSERT_EQ(testing::Disk().ReplaceFile(path, record), kIoOk);
  ASSERT_TRUE(ReadPagingRules(testing::Disk(), path, &rules).ok());
  EXPECT_EQ(rules.start[0], "08:00");
}

}  // namespace
}  // namespace vdx
