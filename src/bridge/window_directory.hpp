#pragma once
// What the window module needs of the shell: the open windows by label and the platform.
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/platform.hpp"

namespace questry::bridge {

class WindowDirectory {
 public:
  virtual ~WindowDirectory() = default;
  // The labels of all open windows, in any order.
  virtual std::vector<std::string> labels() const = 0;
  // The open window with exactly this label, or null. Called on the UI thread only.
  virtual shell::NativeWindow* find(std::string_view label) = 0;
  virtual shell::Platform& platform() = 0;
};

}  // namespace questry::bridge
