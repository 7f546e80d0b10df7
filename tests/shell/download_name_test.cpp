#include "shell/download_name.hpp"

#include <string>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(DownloadName, LeavesAPlainFileNameOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.csv", "report.csv"},
      {"Résumé – März.pdf", "Résumé – März.pdf"},
      {"run 42 (final).tar.gz", "run 42 (final).tar.gz"},
      // Folders, either way round, are dropped.
      {"../../.local/share/applications/evil.desktop", "evil.desktop"},
      {"..\\..\\AppData\\evil.bat", "evil.bat"},
      {"/etc/passwd", "passwd"},
      {"folder/", std::string(unnamed_download)},
      // No hidden file, and nothing a system would trim or read as a folder.
      {".bashrc", "bashrc"},
      {"..", std::string(unnamed_download)},
      {" . notes.txt . ", "notes.txt"},
      {"archive.", "archive"},
      {"", std::string(unnamed_download)},
      // Control characters become visible.
      {std::string("a\nb\tc\x7F\x01.sh", 10), "a_b_c__.sh"},
      {std::string("nul\0byte.sh", 11), "nul_byte.sh"},
      // Right-to-left overrides and isolates would show "evil\u202Etxt.sh" as "evilhs.txt".
      {"evil\u202Etxt.sh", "eviltxt.sh"},
      {"\u2067a\u2069\u200E\u200Fb.sh", "ab.sh"},
      // Broken UTF-8 becomes visible too, and dropping a mark cannot join its pieces into one.
      {"a\xE2\u202E\x80\xAE.sh", "a___.sh"},
      {"..\xC0\xAF..\xC0\xAF" "evil.sh", "__..__evil.sh"},
      {"\xED\xA0\x80x\xF4\x90\x80\x80y\xF0\x9F\x93\x84.pdf", "___x____y\xF0\x9F\x93\x84.pdf"},
  };
  for (const auto& [suggested, offered] : cases) {
    EXPECT_EQ(safe_download_name(suggested), offered) << suggested;
  }
}

TEST(DownloadName, CutsLongNamesBetweenCharacters) {
  EXPECT_EQ(safe_download_name(std::string(300, 'a')), std::string(max_file_name_bytes, 'a'));
  // 254 bytes, then a two-byte character that would end past the limit.
  const std::string long_name = std::string(254, 'a') + "é.txt";
  EXPECT_EQ(safe_download_name(long_name), std::string(254, 'a'));
  // A cut that ends on a dot or space is trimmed like any other end.
  EXPECT_EQ(safe_download_name(std::string(254, 'b') + ". tail"), std::string(254, 'b'));
}

TEST(DownloadName, NamesAddressesThatCarryNoNameAfterTheirType) {
  struct Case {
    std::string uri, suggested, mime_type, name;
  };
  const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4/AAAAAElFTkSuQmCC";
  const Case cases[] = {
      // The engine's name is the address's base64 tail, or a blob's id.
      {png, "AAAAAElFTkSuQmCC.png", "image/png", "image.png"},
      {"data:image/svg+xml,%3Csvg%3E", "%3Csvg%3E", "image/svg+xml", "image.svg"},
      {"blob:http://127.0.0.1/3f2a-11", "3f2a-11", "video/webm", "video.webm"},
      {"DATA:audio/mpeg;base64,SUQz", "SUQz", "Audio/MPEG; charset=binary", "audio.mp3"},
      {"data:application/x-unknown,abc", "abc", "application/x-unknown", std::string(unnamed_download)},
      {"data:image/x-new,abc", "abc", "image/x-new", "image"},
      {"data:,", "", "text/plain", "download.txt"},
      // A name the page gave stays, made safe like any other.
      {png, "chart.png", "image/png", "chart.png"},
      {"blob:http://127.0.0.1/3f2a-11", "../results.csv", "text/csv", "results.csv"},
      // Other addresses keep the engine's name.
      {"http://127.0.0.1/files/AAAA.png", "AAAA.png", "image/png", "AAAA.png"},
      {"https://example.test/report", ".report", "text/csv", "report"},
  };
  for (const auto& [uri, suggested, mime_type, name] : cases) {
    EXPECT_EQ(download_file_name(uri, suggested, mime_type), name) << uri << " " << suggested;
  }
}

}  // namespace
}  // namespace questry::shell
