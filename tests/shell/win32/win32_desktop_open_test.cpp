#include <gtest/gtest.h>

#include "shell/win32/win32_platform.hpp"

namespace questry::shell::win32 {
namespace {

TEST(Win32DesktopOpen, AProgramThatDoesNotExistIsNamedInTheError) {
  Win32Platform platform;
  const auto opened =
      platform.open_with_program("questry-no-such-program.exe", OpenTarget{OpenTarget::Kind::Url, "https://example.test/"});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message, "unknown program questry-no-such-program.exe");
}

TEST(Win32DesktopOpen, TheFormsAreWindowsOnes) {
  Win32Platform platform;
  EXPECT_EQ(platform.forms().os_name, "windows");
  EXPECT_EQ(platform.forms().app_local_origin(), "http://questry.localhost");
  EXPECT_EQ(platform.forms().ipc_base(), "http://ipc.localhost/");
  EXPECT_EQ(platform.forms().path_separator(), "\\");
}

}  // namespace
}  // namespace questry::shell::win32
