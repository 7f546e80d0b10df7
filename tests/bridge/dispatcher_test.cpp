/*
 * Checks the stages a call passes in a Dispatcher: the invoke key, access by command, origin and
 * window, the plugin lookup, and the plugin's own handling. The fixture allows three plugin
 * commands in window main, registers one plugin that counts its calls, and sends the right key
 * unless a test presents another. A wrong key gets no answer at all, while later refusals answer
 * with an error. The log goes to a temporary file that tests read back.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "bridge/channel/counting_ids.hpp"

namespace questry::bridge {
namespace {

// Answers "ping" and counts every call it sees.
class Probe final : public Plugin {
 public:
  explicit Probe(std::string name) : Plugin(std::move(name)) {}
  bool handle(Invoke& invoke) override {
    // Counted before the command is examined, so a command the probe declines still shows that the
    // call reached it.
    ++calls;
    access = invoke.access();
    if (invoke.command() != "ping") return false;
    invoke.resolve("pong");
    return true;
  }
  int calls = 0;
  InvokeAccess access;
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto main = acl::LabelPattern::compile("main");
    acl::CommandGrant grant;
    grant.windows.push_back(*main);
    // No plugin named absent is registered, yet its command is allowed, so that call passes the
    // access check and fails at the lookup.
    for (const char* command : {"plugin:probe|ping", "plugin:probe|other", "plugin:absent|ping"}) {
      capabilities.allowed[command] = {grant};
    }
    protocols.add("questry");
    plugins.add(probe);
  }

  // The flag tells a call that was dropped from one that was answered, which the default response
  // alone could not show.
  struct Outcome {
    bool answered = false;
    InvokeResponse response;
  };

  Outcome dispatch(std::string cmd, std::string url = "questry://localhost/index.html", std::string window = "main",
                   std::optional<std::string> presented_key = std::nullopt) {
    InvokeRequest request;
    request.cmd = std::move(cmd);
    request.url = std::move(url);
    request.invoke_key = presented_key.value_or(key.text());
    Outcome outcome;
    // The callback writes to a local by reference, so these tests rely on the answer arriving
    // before dispatch returns.
    dispatcher.dispatch(std::move(request), Caller{window, window, PageLink{[](std::uint64_t, std::string) {}, queue, {}}},
                        [&](InvokeResponse response) {
                          outcome.answered = true;
                          outcome.response = std::move(response);
                        });
    return outcome;
  }

  std::string log_text() const {
    // C streams need a repositioning call between writing and reading, and this one also returns
    // to the start. At most 4096 bytes are read, so a test that logs more would see only the
    // beginning.
    std::rewind(log);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), log));
    return text;
  }

  // The byte source is a constant fill, so the key does not draw on real randomness.
  InvokeKey key = InvokeKey::generate([](std::span<std::uint8_t> bytes) { std::ranges::fill(bytes, 3); });
  acl::CapabilitySet capabilities;
  acl::ProtocolRegistry protocols;
  PluginRegistry plugins;
  ChannelQueue queue{counting_ids()};
  std::shared_ptr<Probe> probe = std::make_shared<Probe>("probe");
  std::FILE* log = std::tmpfile();
  // Declared last because it is built from the members above and must be destroyed before them.
  // SetUp and the tests still change the capabilities and plugins afterwards and expect those
  // changes to count.
  Dispatcher dispatcher{key, capabilities, protocols, shell::OriginForm::CustomScheme, plugins, log};
};

TEST_F(DispatcherTest, DecidesInOrderKeyThenAccessThenPluginThenCommand) {
  struct Case {
    const char* cmd;
    const char* url;
    const char* window;
    InvokeResponse expected;
  };
  // Rows that fail at one stage pass the earlier ones. The greet command has no entry in the
  // allowed list: the local origin gets as far as the command lookup, while the remote one is
  // stopped by the access check.
  const Case cases[] = {
      {"plugin:probe|ping", "questry://localhost/", "main", InvokeResponse::ok("pong")},
      {"plugin:probe|ping", "https://app.example.com/dashboard", "main",
       InvokeResponse::error("Command plugin:probe|ping not allowed by ACL")},
      {"plugin:probe|ping", "questry://localhost/", "other", InvokeResponse::error("Command plugin:probe|ping not allowed by ACL")},
      {"plugin:absent|ping", "questry://localhost/", "main", InvokeResponse::error("plugin absent not found")},
      {"plugin:probe|other", "questry://localhost/", "main", InvokeResponse::error("Command other not found")},
      {"greet", "questry://localhost/", "main", InvokeResponse::error("Command greet not found")},
      {"greet", "https://app.example.com/", "main", InvokeResponse::error("Command greet not allowed by ACL")},
  };
  for (const auto& c : cases) {
    const auto outcome = dispatch(c.cmd, c.url, c.window);
    ASSERT_TRUE(outcome.answered) << c.cmd << " " << c.url;
    EXPECT_EQ(outcome.response, c.expected) << c.cmd << " " << c.url << " " << c.window;
  }
  // Refused calls never reach the plugin.
  EXPECT_EQ(probe->calls, 2);
}

TEST_F(DispatcherTest, HandsThePluginTheGrantsThatLetTheCallThrough) {
  capabilities.allowed["plugin:probe|ping"].front().scope_key = 4;
  ASSERT_TRUE(dispatch("plugin:probe|ping").answered);
  // Compares addresses: the plugin must be given the fixture's own set, not a copy.
  EXPECT_EQ(probe->access.capabilities, &capabilities);
  ASSERT_TRUE(probe->access.grants);
  ASSERT_EQ(probe->access.grants->size(), 1u);
  EXPECT_EQ(probe->access.grants->front().scope_key, 4u);
}

TEST_F(DispatcherTest, AWrongKeyIsDroppedBeforeAnythingElseAndTheKeyIsNeverLogged) {
  // Same length as the real key but different content; the key with an extra x below covers the
  // opposite case, a correct start with a wrong length.
  const std::string forged(key.text().size(), 'x');
  for (const char* cmd : {"plugin:probe|ping", "plugin:absent|ping", "greet"}) {
    EXPECT_FALSE(dispatch(cmd, "questry://localhost/", "main", forged).answered) << cmd;
    EXPECT_FALSE(dispatch(cmd, "questry://localhost/", "main", key.text() + "x").answered) << cmd;
  }
  EXPECT_EQ(probe->calls, 0);

  const std::string logged = log_text();
  EXPECT_NE(logged.find("the presented invoke key did not match"), std::string::npos);
  EXPECT_EQ(logged.find(key.text()), std::string::npos);
  EXPECT_EQ(logged.find(forged), std::string::npos);
}

// The check transports make before reading a call's body: one line per refusal, none for
// the run's key.
TEST_F(DispatcherTest, AdmitsOnlyThisRunsKeyAndLogsEachRefusalOnce) {
  EXPECT_TRUE(dispatcher.admits(key.text()));
  EXPECT_FALSE(dispatcher.admits(""));
  EXPECT_FALSE(dispatcher.admits(key.text().substr(1)));
  const std::string logged = log_text();
  // Two refusals give two lines, and the admitted key adds none.
  EXPECT_EQ(std::ranges::count(logged, '\n'), 2);
  // Searching for the key without its first character would also find the whole key.
  EXPECT_EQ(logged.find(key.text().substr(1)), std::string::npos);
}

}  // namespace
}  // namespace questry::bridge
