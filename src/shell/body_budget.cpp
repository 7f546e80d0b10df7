#include "shell/body_budget.hpp"

namespace questry::shell {

void BodyBudget::enter(const std::string& webview, std::function<void(Place)> start) {
  lines_[webview].waiting.push_back(Waiting{next_turn_++, std::move(start)});
  ++waiting_count_;
  admit_waiting();
}

void BodyBudget::give_back(const std::string& webview) {
  --taken_;
  const auto line = lines_.find(webview);
  if (--line->second.taken == 0 && line->second.waiting.empty()) lines_.erase(line);
  admit_waiting();
}

void BodyBudget::admit_waiting() {
  if (admitting_) return;
  admitting_ = true;
  while (taken_ < in_all_) {
    auto next = lines_.end();
    for (auto line = lines_.begin(); line != lines_.end(); ++line) {
      const Line& candidate = line->second;
      if (candidate.taken >= per_webview_ || candidate.waiting.empty()) continue;
      if (next == lines_.end() || candidate.waiting.front().turn < next->second.waiting.front().turn) next = line;
    }
    if (next == lines_.end()) break;
    auto start = std::move(next->second.waiting.front().start);
    next->second.waiting.pop_front();
    --waiting_count_;
    ++taken_;
    ++next->second.taken;
    start(Place(std::shared_ptr<Place::Held>(new Place::Held{this, next->first})));
  }
  admitting_ = false;
}

}  // namespace questry::shell
