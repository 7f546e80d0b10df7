#pragma once
#include <gtk/gtk.h>

#include "shell/platform.hpp"

namespace questry::shell::gtk {

class GtkNativeWindow final : public NativeWindow {
 public:
  GtkNativeWindow(const config::WindowSettings& settings, const config::Icon& icon, WindowEventHandler on_event);
  ~GtkNativeWindow() override;

  double scale_factor() const override;
  std::optional<FrameExtents> frame_extents() override;
  void set_outer_position(LogicalPosition position) override;
  void show() override;
  void set_fullscreen(bool fullscreen) override;
  void destroy() override;

  GtkWindow* widget() const { return window_; }

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_scale_factor(GObject*, GParamSpec*, gpointer self);

  void apply_background(const config::Color& color);
  // The handler may destroy this object's owner; call it through a copy.
  void emit(const WindowEvent& event) const;

  GtkWindow* window_ = nullptr;
  WindowEventHandler on_event_;
  bool start_maximized_ = false;
  bool start_fullscreen_ = false;
  PhysicalPosition last_position_{};
  PhysicalSize last_size_{};
};

}  // namespace questry::shell::gtk
