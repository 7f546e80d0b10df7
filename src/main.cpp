#include "shell/gtk/gtk_platform.hpp"
#include "startup.hpp"

int main() {
  questry::shell::gtk::GtkPlatform platform;
  return questry::run_program(platform);
}
