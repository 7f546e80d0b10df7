#pragma once
// What the compiler made of declared COM interfaces and enums, read back so a test can hold them
// against the binary-interface facts they were declared from.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace questry::shell::win32::testing {

inline constexpr std::size_t not_a_virtual_function = static_cast<std::size_t>(-1);

// The vtable slot a call through `member` uses. Under the Itanium C++ ABI, which g++ follows for
// mingw-w64 too, a pointer to a virtual member function holds the slot's byte offset plus one in
// its first word; a non-virtual one holds the function's (even) address there instead.
template <class Class, class Function>
std::size_t vtable_slot(Function Class::*member) {
  static_assert(std::is_function_v<Function>);
  static_assert(sizeof member == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof member);
  if ((words[0] & 1) == 0) return not_a_virtual_function;
  return static_cast<std::size_t>(words[0] - 1) / sizeof(void*);
}

// One virtual function more than Interface has: it takes the first slot past Interface's own.
template <class Interface>
struct VtableEnd : Interface {
  virtual void first_slot_past_the_interface() = 0;
};

// How many slots Interface's vtable has, its bases' included.
template <class Interface>
std::size_t vtable_size() {
  return vtable_slot(&VtableEnd<Interface>::first_slot_past_the_interface);
}

struct CompiledMethod {
  std::string_view name;
  std::size_t slot;
};

struct CompiledInterface {
  std::string_view name;
  IID iid;     // the IID_<name> constant
  IID uuidof;  // __uuidof(<name>)
  std::string_view base;
  bool derives_from_base;
  std::size_t vtable_size;
  std::vector<CompiledMethod> methods;  // the interface's own, in declaration order
};

template <class Interface, class Base>
CompiledInterface describe(std::string_view name, std::string_view base, const IID& iid,
                           std::vector<CompiledMethod> methods) {
  return {name,          iid, __uuidof(Interface), base, std::is_base_of_v<Base, Interface>, vtable_size<Interface>(),
          std::move(methods)};
}

struct CompiledEnumerator {
  std::string_view name;
  long long value;
};

struct CompiledEnum {
  std::string_view name;
  std::size_t size;
  std::vector<CompiledEnumerator> enumerators;
};

}  // namespace questry::shell::win32::testing
