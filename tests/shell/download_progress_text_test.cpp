#include "shell/download_progress_text.hpp"

#include <string>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(DownloadProgressText, CountsBytesInDecimalUnits) {
  const std::pair<std::uint64_t, std::string> cases[] = {
      {0, "0 bytes"},          {1, "1 byte"},           {999, "999 bytes"},
      {1000, "1.0 kB"},        {1550, "1.6 kB"},        {999'949, "999.9 kB"},
      {999'950, "1.0 MB"},     {52'428'800, "52.4 MB"}, {2'000'000'000, "2.0 GB"},
      {UINT64_MAX, "18446.7 PB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(byte_count_text(bytes), text) << bytes;
}

TEST(DownloadProgressText, ShowsTheSizeAndPercentOnlyWhenKnown) {
  EXPECT_EQ(download_progress_text(12'300'000, 50'000'000), "12.3 MB of 50.0 MB");
  EXPECT_EQ(download_progress_text(12'300'000, std::nullopt), "12.3 MB");
  const std::tuple<std::uint64_t, std::optional<std::uint64_t>, std::optional<unsigned>> cases[] = {
      {0, 50, 0u},  {49, 100, 49u}, {99, 100, 99u}, {100, 100, 100u},
      // More than announced is done, not past done; no size, no percent.
      {120, 100, 100u}, {5, std::nullopt, std::nullopt}, {5, 0, std::nullopt},
      {UINT64_MAX - 1, UINT64_MAX, 99u},
  };
  for (const auto& [received, total, percent] : cases) {
    EXPECT_EQ(download_percent(received, total), percent) << received;
  }
}

}  // namespace
}  // namespace questry::shell
