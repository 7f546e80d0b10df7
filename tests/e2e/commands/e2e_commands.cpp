#include "e2e_commands.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "bridge/invoke.hpp"
#include "bridge/pending_answer.hpp"

namespace questry::e2e {
namespace {

constexpr const char* commands[] = {"echo", "big", "stream", "interleave", "record", "tables", "unreadable",
                                    "held", "release"};

// "abc…zabc…" of `size` bytes, doubled into place: benchmarks move it, so making it must
// stay cheap next to moving it.
std::string alphabet_pattern(std::size_t size) {
  std::string pattern = "abcdefghijklmnopqrstuvwxyz";
  while (pattern.size() < size) pattern += pattern;
  pattern.resize(size);
  return pattern;
}

// Message `index` of a stream: its index in decimal, then "x" up to `size` bytes, so the page
// can tell each message from its neighbours. Neither needs escaping in JSON.
std::string numbered_message(int index, std::size_t size) {
  std::string message = std::to_string(index);
  message.resize(size, 'x');
  return message;
}

class CommandsPlugin final : public bridge::Plugin {
 public:
  CommandsPlugin() : Plugin("e2e") {}

  bool handle(bridge::Invoke& invoke) override {
    const std::string command = invoke.command();
    if (command == "echo") return echo(invoke);
    if (command == "big") return big(invoke);
    if (command == "stream") return stream(invoke);
    if (command == "interleave") return interleave(invoke);
    if (command == "record") return record(invoke);
    if (command == "tables") return tables(invoke);
    if (command == "unreadable") return unreadable(invoke);
    if (command == "held") return held(invoke);
    if (command == "release") return release(invoke);
    return false;
  }

 private:
  static bool echo(bridge::Invoke& invoke) {
    if (const auto* json = std::get_if<bridge::Json>(&invoke.body())) {
      invoke.resolve(*json);
    } else {
      invoke.resolve_raw(std::get<bridge::RawBody>(invoke.body()).bytes);
    }
    return true;
  }

  // `size` bytes, raw or as one JSON string; the pattern lets the page check every byte.
  static bool big(bridge::Invoke& invoke) {
    const auto size = invoke.arg<std::size_t>("size");
    const auto raw = invoke.arg<bool>("raw");
    if (!size) return invoke.reject(size.error().message), true;
    if (!raw) return invoke.reject(raw.error().message), true;
    std::string body = alphabet_pattern(*size);
    if (*raw) {
      invoke.resolve_raw(std::move(body));
    } else {
      invoke.resolve(bridge::Json(std::move(body)));
    }
    return true;
  }

  // Sends `count` numbered messages of `size` characters on the channel from a worker thread — JSON
  // strings, or raw bytes when `raw` is true — then drops the channel so the page sees the
  // end marker.
  static bool stream(bridge::Invoke& invoke) {
    auto channel = invoke.channel_arg("channel");
    const auto count = invoke.arg<int>("count");
    const auto size = invoke.arg<std::size_t>("size");
    const auto raw = invoke.arg<std::optional<bool>>("raw");
    if (!channel) return invoke.reject(channel.error().message), true;
    if (!count) return invoke.reject(count.error().message), true;
    if (!size) return invoke.reject(size.error().message), true;
    if (!raw) return invoke.reject(raw.error().message), true;
    std::thread([channel = std::move(*channel), count = *count, size = *size, raw = raw->value_or(false)]() mutable {
      for (int i = 0; i < count; ++i) {
        // Written out directly: the serializer's scan of a long string would be this
        // command's cost, not the channel's.
        channel.send(raw ? bridge::ChannelBody::bytes(numbered_message(i, size))
                         : bridge::ChannelBody::json('"' + numbered_message(i, size) + '"'));
      }
    }).detach();
    invoke.resolve(nullptr);
    return true;
  }

  // Message 0 on the channel from a worker thread and, once that one is sent, message 1 from
  // the UI thread, which must not overtake it.
  static bool interleave(bridge::Invoke& invoke) {
    auto channel = invoke.channel_arg("channel");
    if (!channel) return invoke.reject(channel.error().message), true;
    std::thread([&channel] { channel->send(bridge::ChannelBody::json("\"first\"")); }).join();
    channel->send(bridge::ChannelBody::json("\"second\""));
    invoke.resolve(nullptr);
    return true;
  }

  // The sizes of the host's tables that load must not leave grown: bodies parked for fetching,
  // and invokes other than this one still waiting for their answer.
  static bool tables(bridge::Invoke& invoke) {
    const std::size_t others_pending = bridge::PendingAnswer::count() - 1;
    invoke.resolve({{"parked", invoke.channel_queue().parked()}, {"pendingAnswers", others_pending}});
    return true;
  }

  // An answer labelled JSON that is none: the page cannot read it, so its bridge falls back to
  // the message channel for the rest of the document's life. Tests switch transports with it.
  static bool unreadable(bridge::Invoke& invoke) {
    invoke.answer({bridge::InvokeResponse::Kind::OkJson, "{"});
    return true;
  }

  // Calls answered only when a later "release" comes, so a test can act while they are in flight.
  static std::vector<bridge::Invoke>& held_calls() {
    static std::vector<bridge::Invoke> calls;
    return calls;
  }
  static std::mutex& held_lock() {
    static std::mutex lock;
    return lock;
  }

  static bool held(bridge::Invoke& invoke) {
    const std::lock_guard hold(held_lock());
    held_calls().push_back(std::move(invoke));
    return true;
  }

  // Answers every held call with "released", then this one with how many there were.
  static bool release(bridge::Invoke& invoke) {
    std::vector<bridge::Invoke> calls;
    {
      const std::lock_guard hold(held_lock());
      calls.swap(held_calls());
    }
    for (auto& call : calls) call.resolve("released");
    invoke.resolve(calls.size());
    return true;
  }

  // Leaves a trace the test can read, naming what the caller passed.
  static bool record(bridge::Invoke& invoke) {
    const auto tag = invoke.arg<std::string>("tag");
    if (!tag) return invoke.reject(tag.error().message), true;
    std::fprintf(stderr, "e2e record %s\n", tag->c_str());
    std::fflush(stderr);
    invoke.resolve(*tag);
    return true;
  }
};

}  // namespace

std::shared_ptr<bridge::Plugin> make_commands_plugin() { return std::make_shared<CommandsPlugin>(); }

Result<shell::AppContext> context_with_commands(assets::AssetStore assets) {
  auto context = shell::build_app_context(assets);
  if (!context) return context;
  auto main = bridge::acl::LabelPattern::compile("main");
  if (!main) return std::unexpected(main.error());
  for (const char* command : commands) {
    bridge::acl::CommandGrant grant;
    grant.windows.push_back(*main);
    context->capabilities.allowed[std::string("plugin:e2e|") + command] = {grant};
  }
  return context;
}

}  // namespace questry::e2e
