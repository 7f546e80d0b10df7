// Event names and targets as pages send them: the first line is a name, the rest a target's
// JSON text.
#include <stdexcept>
#include <string>

#include "bridge/events/event_name.hpp"
#include "bridge/events/event_target.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {

using nlohmann::json;

// Sends one name through both ways in, the plain check and the conversion from a JSON argument,
// and requires the same verdict from both.
void check_name(std::string_view name) {
  const auto checked = bridge::check_event_name(name);
  bridge::EventName argument;
  bool argument_accepted = true;
  try {
    // Building a JSON string does not validate its bytes, so text that is not UTF-8 still reaches
    // from_json; only writing the value out would refuse it.
    bridge::from_json(json(std::string(name)), argument);
  } catch (const std::invalid_argument&) {
    argument_accepted = false;
  } catch (const json::exception&) {
    argument_accepted = false;
  }
  require(argument_accepted == checked.has_value(), "the argument follows the same rule as the check");
  if (!checked) {
    require(checked.error().message == "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.",
            "a refused name gets the rule's text");
    return;
  }
  require(*checked == name && argument.text == name, "an accepted name is kept as it is");
  // Names are written into script text as JSON strings.
  require(is_utf8(name), "an accepted name is UTF-8");
  // Allowed characters added to an accepted name must leave it accepted: "a" and "a-/:_" both
  // pass, however long the name already is.
  require(bridge::check_event_name(std::string(name) + "-/:_").has_value(), "the allowed punctuation stays allowed");
  // One bad character at the very end is enough to refuse a name that passed without it.
  require(!bridge::check_event_name(std::string(name) + ".").has_value(), "a dot is never part of a name");
}

void check_target(std::string_view text) {
  // The last argument turns a syntax error into a discarded value instead of an exception.
  const json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return;
  bridge::EventTarget target;
  try {
    bridge::from_json(value, target);
  } catch (const std::invalid_argument&) {
    // A refusal is a valid outcome. An exception of a type not caught here leaves the function and
    // ends the run as a failure.
    return;
  } catch (const json::exception&) {
    return;
  }
  json written;
  bridge::to_json(written, target);
  bridge::EventTarget again;
  // Left outside the try on purpose of the check: what to_json writes has to be readable, so a
  // throw here counts as a failure.
  bridge::from_json(written, again);
  require(again == target, "a target reads back the same when written again");
  require(bridge::receives(target, target), "a listener gets the events emitted to its own target");
  // A default-built target stands for the Any listener, so this also depends on the default kind.
  require(bridge::receives(bridge::EventTarget{}, target), "an Any listener gets every event");
  if (target.kind == bridge::EventTarget::Kind::Window) {
    require(bridge::receives_window_event(target, target.label), "a window listener gets its window's events");
  }
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a newline the target is empty text, which does not parse as JSON, so check_target
  // returns at once and only the name is tested.
  const auto [name, target] = questry::fuzz::split_once(questry::fuzz::as_text(data, size), '\n');
  questry::fuzz::check_name(name);
  questry::fuzz::check_target(target);
  return 0;
}
