#pragma once
// Bounds how many request bodies are read and parsed at once, per web view and in all. Each
// body may hold up to the transport's limit, so this bound is what keeps a flood of large calls
// from filling the host's memory; calls past it wait their turn, in the order they came. Used
// on the UI thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace questry::shell {

class BodyBudget {
 public:
  // A body's place in the budget, given back when its last copy is dropped (or reset). Copies
  // share it, as the callbacks that carry a body along are copied.
  class Place {
   public:
    Place() = default;
    void reset() { held_.reset(); }

   private:
    friend class BodyBudget;
    struct Held {
      BodyBudget* budget;
      std::string webview;
      ~Held() { budget->give_back(webview); }
    };
    explicit Place(std::shared_ptr<Held> held) : held_(std::move(held)) {}
    std::shared_ptr<Held> held_;
  };

  BodyBudget(std::size_t per_webview, std::size_t in_all) : per_webview_(per_webview), in_all_(in_all) {}
  BodyBudget(const BodyBudget&) = delete;
  BodyBudget& operator=(const BodyBudget&) = delete;

  // Runs `start` with a place for a body of `webview`: now if one is free, else once one is.
  void enter(const std::string& webview, std::function<void(Place)> start);

  std::size_t taken() const { return taken_; }
  std::size_t waiting() const { return waiting_count_; }

 private:
  struct Waiting {
    std::uint64_t turn;
    std::function<void(Place)> start;
  };
  // One web view's bodies: how many hold places, and those in line, in their order.
  struct Line {
    std::size_t taken = 0;
    std::deque<Waiting> waiting;
  };

  void give_back(const std::string& webview);
  // Starts waiting bodies while there is room, in a loop rather than by recursion: a body that
  // is read and parsed at once gives its place back inside `start`. The next is the longest
  // waiting of the web views below their own bound, so a web view at its bound does not hold
  // up the others.
  void admit_waiting();

  std::size_t per_webview_;
  std::size_t in_all_;
  std::size_t taken_ = 0;
  std::size_t waiting_count_ = 0;
  std::uint64_t next_turn_ = 0;
  std::unordered_map<std::string, Line> lines_;
  bool admitting_ = false;
};

}  // namespace questry::shell
