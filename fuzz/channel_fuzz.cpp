// Channel ids a page names in arguments, and the data id header of the channel fetch.
#include <optional>
#include <string>

#include "bridge/channel/channel_id.hpp"
#include "bridge/channel/channel_plugin.hpp"
#include "bridge/invoke.hpp"
#include "bridge/ipc/u32_decimal.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {

// Both parsers must accept the text with equal ids or both refuse it; refused text ends the check.
void check_channel_id(std::string_view text) {
  const auto id = bridge::ChannelId::parse(text);
  const auto argument = bridge::ChannelId::parse_argument(text);
  require(id.has_value() == argument.has_value() && (!id || *id == *argument), "both readings agree");
  if (!id) return;
  require(text.starts_with("__CHANNEL__:"), "an id carries its prefix");
  // An id with value 7 is written back as "__CHANNEL__:7", which must parse to the same id however
  // the input spelled it.
  const auto canonical = bridge::ChannelId::parse("__CHANNEL__:" + std::to_string(id->value));
  require(canonical && *canonical == *id, "an id reads back from its decimal form");
}

// Parks a body under data ids 0 and 1, fetches with `data_id` as the header's value.
void check_fetch(std::string_view data_id) {
  // Counting from zero gives the JSON body id 0 and the byte body id 1; swapping the two park
  // calls would break the expectations below.
  std::uint32_t next_id = 0;
  bridge::ChannelQueue queue([&next_id] { return next_id++; });
  const bridge::PageDocument owner{7, "questry://localhost"};
  queue.park(bridge::ChannelBody::json("[0]"), owner);
  queue.park(bridge::ChannelBody::bytes("one"), owner);
  bridge::ChannelPlugin plugin(queue);

  std::optional<bridge::InvokeResponse> answer;
  bridge::InvokeRequest request;
  request.cmd = "plugin:__BRIDGE_CHANNEL__|fetch";
  request.headers = {{"Bridge-Channel-Id", std::string(data_id)}};
  // Origin and document id match the owner the bodies were parked for, so the fetch comes from the
  // page that owns them.
  request.url = owner.origin;
  request.document = owner.id;
  bridge::Invoke invoke(std::move(request), "main", "main", bridge::PageLink{[](std::uint64_t, std::string) {}, queue, {}},
                        [&answer](bridge::InvokeResponse response) {
                          require(!answer, "a fetch is answered once");
                          answer = std::move(response);
                        });
  // The answer must be set by the time handle returns, since nothing here runs deferred work.
  require(plugin.handle(invoke) && answer, "a fetch is always answered");

  // The parsed number selects the expected answer: "1" must yield the bytes "one", while "2" must
  // find nothing.
  const auto number = bridge::parse_u32_decimal(data_id);
  if (!number) {
    require(*answer == bridge::InvokeResponse::error("missing channel id header"), "a bad id is refused");
  } else if (*number == 0) {
    require(*answer == bridge::InvokeResponse{bridge::InvokeResponse::Kind::OkJson, "[0]"}, "id 0 is the JSON body");
  } else if (*number == 1) {
    require(*answer == bridge::InvokeResponse::ok_raw("one"), "id 1 is the byte body");
  } else {
    require(*answer == bridge::InvokeResponse::error("data not found"), "other ids find nothing");
  }
  if (number) {
    // Plus signs and leading zeros may pass: "+007" read as 7 has one digit against four
    // characters. A number with more digits than its text fails, and so does accepted text holding
    // a letter or space.
    const bool digits_only = data_id.find_first_not_of("+0123456789") == std::string_view::npos;
    require(digits_only && std::to_string(*number).size() <= data_id.size(), "an id is decimal digits");
  }
}

}  // namespace
}  // namespace questry::fuzz

// The same text feeds both checks. The queue and plugin are rebuilt on each call, so parked bodies
// do not carry over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = questry::fuzz::as_text(data, size);
  questry::fuzz::check_channel_id(text);
  questry::fuzz::check_fetch(text);
  return 0;
}
