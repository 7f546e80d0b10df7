// The window-state file as it may be found on disk: any text.
#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "plugins/window_state/state_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  namespace state = plugins::window_state;
  const std::string_view text = fuzz::as_text(data, size);
  const auto table = state::parse_state_file(text);
  if (!table) return 0;

  // Parsed a second time, independently of the reader, to count the labels. A label written twice
  // counts once, because a JSON object keeps one value per key.
  const auto document = nlohmann::json::parse(text, nullptr, false);
  fuzz::require(!document.is_discarded() && document.is_object() && document.size() == table->size(),
                "an accepted file is one object with a record per label");
  const std::string written = state::serialize_state_file(*table);
  const auto again = state::parse_state_file(written);
  fuzz::require(again && *again == *table, "the written file reads back the same table");
  // Goes further than equal tables: the text must not change either, so an unsteady order of
  // labels or form of numbers would show up here.
  fuzz::require(state::serialize_state_file(*again) == written, "writing is stable");
  return 0;
}
