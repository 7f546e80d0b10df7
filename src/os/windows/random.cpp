#include "os/random.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <cstdlib>

namespace questry::os {

void fill_random(std::span<std::uint8_t> bytes) {
  const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    std::fprintf(stderr, "the system random generator failed: status 0x%08lx\n", static_cast<unsigned long>(status));
    std::abort();
  }
}

}  // namespace questry::os
