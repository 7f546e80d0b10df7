#pragma once
// Gathers a request body that arrives in pieces, holding at most its limit: a reader asks for
// room, reads into it, and says how much it got.
#include <cstddef>
#include <span>
#include <string>

namespace questry::shell {

class BodyCollector {
 public:
  explicit BodyCollector(std::size_t limit) : limit_(limit) {}

  // Room for the next read: at most `chunk` bytes (chunk > 0), and no more than is already
  // held (but 4 KiB at least), so that a small body costs a small buffer. Once the limit is
  // full it is a single spare byte, so the reader learns whether more was coming without the
  // body growing past the limit.
  std::span<char> room(std::size_t chunk);
  // `count` bytes were read into the last room. False once the body has run past the limit:
  // reading should stop there.
  bool commit(std::size_t count);

  // What the committed reads gathered so far.
  std::size_t size() const { return bytes_.size() - lent_; }
  // What was gathered; the collector is empty afterwards.
  std::string take();

 private:
  std::size_t limit_;
  std::string bytes_;
  // The tail of bytes_ that the last room lent out, or the spare byte.
  std::size_t lent_ = 0;
  bool lent_spare_ = false;
  char spare_ = 0;
  bool too_large_ = false;
};

}  // namespace questry::shell
