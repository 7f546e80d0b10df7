#include "os/own_stack_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace questry::os {
namespace {

struct ThreadStart {
  const char* name;
  const std::function<void()>* work;
};

void* thread_main(void* argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  pthread_setname_np(pthread_self(), start->name);
  (*start->work)();
  return nullptr;
}

}  // namespace

Result<void> run_on_own_stack(const char* name, std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) return fail(std::strerror(error));
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  ThreadStart start{name, &work};
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, thread_main, &start);
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(std::strerror(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace questry::os
