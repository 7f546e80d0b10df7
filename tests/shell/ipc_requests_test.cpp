#include "shell/ipc_requests.hpp"

#include <cstdio>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "bridge/channel/counting_ids.hpp"

#include "support/fake_platform.hpp"
#include "support/fake_request_body.hpp"

namespace questry::shell {
namespace {

using testing::FakeBody;

// Echoes its JSON or bytes argument, noting the thread it ran on.
class Echo final : public bridge::Plugin {
 public:
  Echo() : bridge::Plugin("probe") {}
  bool handle(bridge::Invoke& invoke) override {
    ++calls;
    ran_on_ui_thread = std::this_thread::get_id() == ui_thread;
    if (const auto* json = std::get_if<bridge::Json>(&invoke.body())) {
      invoke.resolve(*json);
    } else {
      invoke.resolve_raw(std::get<bridge::RawBody>(invoke.body()).bytes);
    }
    return true;
  }
  std::thread::id ui_thread = std::this_thread::get_id();
  int calls = 0;
  bool ran_on_ui_thread = false;
};

struct Answer {
  bool answered = false;
  ProtocolResponse response;
};

class IpcRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge::acl::CommandGrant grant;
    grant.windows.push_back(*bridge::acl::LabelPattern::compile("main"));
    capabilities.allowed["plugin:probe|echo"] = {grant};
    protocols.add("questry");
    plugins.add(echo);
  }

  ProtocolRequest request(std::shared_ptr<FakeBody> body, std::string content_type = "application/json") const {
    return {"POST",
            "ipc://localhost/plugin%3Aprobe%7Cecho",
            {{"Content-Type", std::move(content_type)},
             {"Bridge-Invoke-Key", key.text()},
             {"Origin", "questry://localhost"},
             {"Bridge-Callback", "1"},
             {"Bridge-Error", "2"}},
            testing::fake_request_body(std::move(body))};
  }

  static std::shared_ptr<FakeBody> body_of(std::string bytes) {
    auto body = std::make_shared<FakeBody>();
    body->bytes = std::move(bytes);
    return body;
  }

  std::shared_ptr<Answer> serve(ProtocolRequest sent) {
    auto answer = std::make_shared<Answer>();
    requests.serve(std::move(sent), true, caller, [answer](ProtocolResponse response) {
      answer->answered = true;
      answer->response = std::move(response);
    });
    return answer;
  }

  std::size_t logged_lines() const {
    std::rewind(log);
    std::size_t lines = 0;
    for (int c = 0; (c = std::fgetc(log)) != EOF;) lines += c == '\n';
    return lines;
  }

  testing::FakePlatform platform;
  bridge::InvokeKey key = bridge::InvokeKey::generate([](std::span<std::uint8_t> bytes) { std::ranges::fill(bytes, 5); });
  bridge::acl::CapabilitySet capabilities;
  bridge::acl::ProtocolRegistry protocols;
  bridge::PluginRegistry plugins;
  bridge::ChannelQueue queue{bridge::counting_ids()};
  std::shared_ptr<Echo> echo = std::make_shared<Echo>();
  std::FILE* log = std::tmpfile();
  bridge::Dispatcher dispatcher{key, capabilities, protocols, shell::OriginForm::CustomScheme, plugins, log};
  TaskPool pool{1};
  BodyBudget bodies{2, 4};
  IpcRequests requests{platform, pool, dispatcher, bodies};
  std::shared_ptr<const bridge::Caller> caller = std::make_shared<const bridge::Caller>(
      bridge::Caller{"main", "main", bridge::PageLink{[](std::uint64_t, std::string) {}, queue, {}}});
};

// The headers and the key are read before the body: a call they refuse never has its body
// read, and one with a wrong key is dropped unanswered with its line on the log, whatever its
// body's type. A type this transport cannot read is refused after the key check, still unread.
TEST_F(IpcRequestsTest, RefusesOnTheHeadersAndDropsAWrongKeyBeforeTheBodyIsRead) {
  const std::string wrong_key(key.text().size(), 'x');
  const struct {
    std::string name;
    std::optional<std::string> value;
    std::string content_type;
    std::optional<std::string> refusal;  // none: dropped
  } cases[] = {
      {"Bridge-Invoke-Key", wrong_key, "application/json", std::nullopt},
      {"Bridge-Invoke-Key", wrong_key, "text/plain", std::nullopt},
      {"Bridge-Invoke-Key", "", "application/octet-stream", std::nullopt},
      {"Bridge-Invoke-Key", std::nullopt, "application/json", "missing Bridge-Invoke-Key header"},
      {"Origin", std::nullopt, "text/plain", "missing Origin header"},
      {"Bridge-Error", "-1", "application/json", "Bridge error header value must be a numeric string"},
      {"Bridge-Callback", "1", "text/plain", "content type text/plain is not implemented"},
  };
  std::size_t dropped = 0;
  for (const auto& c : cases) {
    const auto body = body_of(R"({"a":1})");
    auto sent = request(body, c.content_type);
    std::erase_if(sent.headers, [&](const auto& header) { return header.first == c.name; });
    if (c.value) sent.headers.emplace_back(c.name, *c.value);
    const auto answer = serve(std::move(sent));
    platform.run_posted_tasks();
    EXPECT_TRUE(body->reads.empty()) << c.name << " " << c.content_type;
    EXPECT_EQ(answer->answered, c.refusal.has_value()) << c.name << " " << c.content_type;
    if (c.refusal) {
      EXPECT_EQ(answer->response.status, 500) << *c.refusal;
      EXPECT_EQ(answer->response.body, *c.refusal);
    } else {
      ++dropped;
    }
  }
  EXPECT_EQ(logged_lines(), dropped);
  EXPECT_EQ(echo->calls, 0);
}

// The access decision is taken on the name and the page's origin alone: a command the page may
// not make is refused as the dispatcher refuses it, with its body never read.
TEST_F(IpcRequestsTest, RefusesACommandThePageMayNotMakeBeforeReadingTheBody) {
  const auto body = body_of(std::string(bridge::ipc_body_limit, 'x'));
  auto sent = request(body, "application/octet-stream");
  sent.url = "ipc://localhost/plugin%3Aprobe%7Cother";
  const auto answer = serve(std::move(sent));
  ASSERT_TRUE(answer->answered);
  EXPECT_EQ(answer->response.status, 200);
  EXPECT_EQ(answer->response.body, R"("Command plugin:probe|other not allowed by ACL")");
  EXPECT_TRUE(body->reads.empty());
  EXPECT_EQ(echo->calls, 0);
}

// Two bodies of a web view are read and parsed at once: with both waiting for the pool, a
// third is not even read until one of them is through.
TEST_F(IpcRequestsTest, ReadsAtMostTwoBodiesOfAWebviewAtOnce) {
  std::promise<void> release;
  pool.spawn([held = release.get_future().share()] { held.wait(); });
  const std::string large = "[\"" + std::string(IpcRequests::parse_on_the_spot_below, 'z') + "\"]";
  std::vector<std::shared_ptr<FakeBody>> sent;
  std::vector<std::shared_ptr<Answer>> answers;
  for (int i = 0; i < 3; ++i) {
    sent.push_back(body_of(large));
    answers.push_back(serve(request(sent.back())));
  }
  platform.run_posted_tasks();
  EXPECT_FALSE(sent[0]->reads.empty());
  EXPECT_FALSE(sent[1]->reads.empty());
  EXPECT_TRUE(sent[2]->reads.empty());

  release.set_value();
  ASSERT_TRUE(platform.run_posted_tasks_until([&] { return answers[2]->answered; }));
  EXPECT_EQ(answers[2]->response.status, 200);
  EXPECT_EQ(bodies.taken(), 0u);
}

// A body one byte past the limit is refused with its text once reading passes the limit,
// and the reader never holds more; a body of exactly the limit goes through.
TEST_F(IpcRequestsTest, RefusesABodyPastTheLimitWithoutHoldingMoreThanTheLimit) {
  const auto past = body_of(std::string(bridge::ipc_body_limit + 1, 'x'));
  const auto refused = serve(request(past, "application/octet-stream"));
  ASSERT_TRUE(refused->answered);
  EXPECT_EQ(refused->response.status, 413);
  EXPECT_EQ(refused->response.body, "request body exceeds the 64 MiB limit");
  EXPECT_EQ(past->reads, std::vector<std::size_t>{bridge::ipc_body_limit});
  EXPECT_LE(past->most_held, bridge::ipc_body_limit);
  EXPECT_EQ(echo->calls, 0);

  const auto answered = serve(request(body_of(std::string(bridge::ipc_body_limit, 'x')), "application/octet-stream"));
  ASSERT_TRUE(answered->answered);
  EXPECT_EQ(answered->response.status, 200);
  EXPECT_EQ(answered->response.body.size(), bridge::ipc_body_limit);
}

// With the pool's one worker held up, a small JSON body is still answered on the spot, while
// a large one waits for the pool; once it is parsed there, the command runs on the UI thread
// and the call is answered in full. Nothing of the calls is kept afterwards.
TEST_F(IpcRequestsTest, ParsesLargeJsonOffTheUiThreadAndRunsTheCommandOnIt) {
  std::promise<void> release;
  pool.spawn([held = release.get_future().share()] { held.wait(); });

  const auto small = serve(request(body_of(R"({"small":true})")));
  EXPECT_TRUE(small->answered);
  EXPECT_EQ(small->response.body, R"({"small":true})");

  const std::string text(IpcRequests::parse_on_the_spot_below, 'y');
  const bridge::Json large_value{{"text", text}, {"list", {1, 2, 3}}};
  const auto large = serve(request(body_of(large_value.dump())));
  const auto malformed = serve(request(body_of("[\"" + text + "\",")));
  platform.run_posted_tasks();
  EXPECT_FALSE(large->answered);
  EXPECT_FALSE(malformed->answered);
  EXPECT_EQ(echo->calls, 1);

  release.set_value();
  ASSERT_TRUE(platform.run_posted_tasks_until([&] { return large->answered && malformed->answered; }));
  EXPECT_EQ(large->response.status, 200);
  EXPECT_EQ(bridge::Json::parse(large->response.body), large_value);
  EXPECT_TRUE(echo->ran_on_ui_thread);
  EXPECT_EQ(malformed->response.status, 500);
  EXPECT_TRUE(malformed->response.body.starts_with("[json.exception.parse_error.101]")) << malformed->response.body;
  EXPECT_EQ(caller.use_count(), 1);
  EXPECT_EQ(bridge::PendingAnswer::count(), 0u);
}

}  // namespace
}  // namespace questry::shell
