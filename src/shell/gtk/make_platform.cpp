#include "shell/make_platform.hpp"

#include "shell/gtk/gtk_platform.hpp"

namespace questry::shell {

std::unique_ptr<Platform> make_platform() { return std::make_unique<gtk::GtkPlatform>(); }

}  // namespace questry::shell
