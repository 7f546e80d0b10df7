// Runs the assembled Linux scripts in node against a fake page (fake_page.js beside this file).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "bridge/init_scripts.hpp"

namespace questry::bridge {
namespace {

namespace fs = std::filesystem;

// Renders the init scripts and the keyed channel script to two temporary files, has node run them
// through fake_page.js, and passes only when node exits with zero and prints nothing. This helper
// picks the node binary: PATH directories are tried in order and the first regular file with the
// name wins. An unset PATH is read as empty, which gives nullopt and fails the test early.
std::optional<fs::path> find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const fs::path candidate = fs::path(directory) / program;
    if (!directory.empty() && fs::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// Nothing is escaped, so the text must hold no single quote; one in a path or in the key would end
// the shell word early.
std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

TEST(InitScriptsInPage, DefineTheBridgeAndTalkToTheHost) {
  const auto node = find_on_path("node");
  // A missing tool fails the run: a skipped page test would pass unnoticed.
  ASSERT_TRUE(node) << "node is not on PATH (tools/setup.sh installs it)";

  // Z85 characters that a shell or a JSON text would treat specially; never a single quote.
  const std::string key = "Hq0.Lz&>9!w[rT%}a$#Z";
  const auto platform = shell::PlatformForms::linux_forms();
  const auto scripts =
      assemble_init_scripts(render_invoke_script(platform), "main", "main", false, false, platform,
                            {path_plugin_script(platform), event_plugin_script(), window_plugin_script(platform)});
  // The random number keeps test runs that overlap from writing to the same files.
  const fs::path scripts_file =
      fs::temp_directory_path() / ("questry-init-scripts-" + std::to_string(std::random_device{}()) + ".js");
  const fs::path keyed_channel_file = scripts_file.string() + ".keyed.js";
  {
    // The inner block ends before node starts, so this stream is flushed and closed by the time
    // the file is read.
    std::ofstream out(scripts_file);
    for (const auto& entry : scripts) out << entry.script << '\n';
    std::ofstream(keyed_channel_file) << render_keyed_channel_script(key, platform);
  }

  const fs::path page = fs::path(__FILE__).parent_path() / "fake_page.js";
  const std::string command = shell_quoted(node->string()) + " " + shell_quoted(page.string()) + " " +
                              shell_quoted(scripts_file.string()) + " " + shell_quoted(key) + " " +
                              shell_quoted(keyed_channel_file.string()) + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer{};
  for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), read);
  // Waits for node to end, so the files may be removed only after this. A status of zero means a
  // normal exit with code 0.
  const int status = pclose(pipe);
  fs::remove(scripts_file);
  fs::remove(keyed_channel_file);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace questry::bridge
