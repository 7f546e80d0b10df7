#include "shell/window_host.hpp"

#include <algorithm>

#include "assets/webview_origin.hpp"
#include "shell/centering.hpp"
#include "shell/start_url.hpp"

namespace questry::shell {
namespace {

// Engines only distinguish opaque from fully transparent backgrounds.
std::optional<config::Color> webview_background(std::optional<config::Color> color) {
  if (color && color->alpha != 0) color->alpha = 255;
  return color;
}

WebviewAttributes webview_attributes(const config::WindowSettings& settings, const shell::PlatformForms& forms) {
  WebviewAttributes attributes;
  attributes.label = settings.label;
  attributes.url = resolve_start_url(settings.url, forms);
  attributes.user_agent = settings.user_agent;
  attributes.drag_drop_enabled = settings.drag_drop_enabled;
  attributes.zoom_hotkeys_enabled = settings.zoom_hotkeys_enabled;
  attributes.devtools = settings.devtools.value_or(false);
  attributes.javascript_disabled = settings.javascript_disabled;
  attributes.autofill_enabled = settings.general_autofill_enabled;
  attributes.incognito = settings.incognito;
  attributes.focus = settings.focus;
  attributes.background_color = webview_background(settings.background_color);
  return attributes;
}

}  // namespace

WindowHost::WindowHost(Platform& platform, const bridge::PluginRegistry& plugins, const shell::AppContext& context,
                       WebviewBridge& bridge, Hooks hooks)
    : platform_(platform), plugins_(plugins), context_(context), bridge_(bridge), hooks_(std::move(hooks)) {}

Result<void> WindowHost::create_window(const config::WindowSettings& settings) {
  const std::uint64_t id = next_window_id_++;
  auto native = platform_.create_window(settings, context_.default_window_icon,
                                        [this, id](const WindowEvent& event) { on_window_event(id, event); });
  if (!native) return std::unexpected(native.error());

  auto record = std::make_shared<WindowRecord>();
  record->id = id;
  record->label = settings.label;
  record->native = std::move(*native);
  record->background_color = settings.background_color;
  record->transparent = settings.transparent;
  windows_.push_back(record);

  place(*record, settings);
  // Before the first show, so a window whose plugins move it never visibly jumps.
  const bridge::CreatedWindow new_window{record->label, *record->native, [this, label = record->label](WindowListener listener) {
                                add_listener(label, std::move(listener));
                              }};
  plugins_.for_each([&](bridge::Plugin& plugin) {
    plugin.on_window_created(new_window);
    return true;
  });
  if (settings.visible) record->native->show();
  if (hooks_.window_created) hooks_.window_created(record->label);
  if (auto created = create_webview(*record, settings); !created) {
    std::erase(windows_, record);
    record->native->destroy();
    return created;
  }
  return {};
}

void WindowHost::place(WindowRecord& record, const config::WindowSettings& settings) {
  std::optional<LogicalPosition> configured;
  if (settings.x && settings.y) configured = LogicalPosition{*settings.x, *settings.y};
  if (!settings.center) {
    if (configured) record.native->set_outer_position(*configured);
    return;
  }
  const auto monitors = platform_.monitors();
  const auto monitor = centering_monitor(monitors, platform_.primary_monitor(), configured);
  if (!monitor) return;
  const auto frame = settings.decorations ? record.native->frame_extents() : std::nullopt;
  std::optional<LogicalSize> minimum;
  if (settings.min_width || settings.min_height) minimum = LogicalSize{settings.min_width.value_or(0), settings.min_height.value_or(0)};
  const auto placement = center_window(LogicalSize{settings.width, settings.height}, *monitor, frame, minimum);
  // Larger than the screen's free area: as large as it, so its title bar stays on the screen.
  if (placement.made_smaller) record.native->set_inner_size(placement.inner_size);
  record.native->set_outer_position(placement.logical_position);
}

Result<EngineSetup> WindowHost::prepare_engine_for(const config::WindowSettings& settings) {
  if (!engine_installed_) {
    platform_.show_missing_engine_dialog();
    return fail(std::string(missing_engine_error));
  }
  const EngineRequest request{settings.label, settings.data_directory, settings.additional_browser_args,
                              settings.proxy_url};
  const os::EnvironmentReader environment = [this](std::string_view name) { return platform_.environment_variable(name); };
  return prepare_engine(request, context_.config.identifier, os::base_folder(os::BaseFolder::LocalData, environment),
                        environment, web_contexts_);
}

Result<void> WindowHost::create_webview(WindowRecord& record, const config::WindowSettings& settings) {
  auto engine = prepare_engine_for(settings);
  if (!engine) return std::unexpected(engine.error());
  const std::uint64_t window_id = record.id;
  const std::string label = settings.label;
  const WebviewAddress address{window_id, record.label, label};
  WebviewAttributes attributes = webview_attributes(settings, platform_.forms());
  attributes.protocols = bridge_.protocols(address, assets::webview_origin(attributes.url));
  attributes.init_scripts = bridge_.init_scripts(address, settings.use_https_scheme);
  attributes.keyed_channel_script = bridge_.keyed_channel_script();

  auto native = platform_.create_webview(
      *record.native, attributes, *engine,
      [this, window_id, label](const WebviewEvent& event) { on_webview_event(window_id, label, event); },
      [this, window_id, label](const std::string& url) { return decide_navigation(window_id, label, url); });
  if (!native) return fail("failed to create webview: " + native.error().message);
  record.webviews.push_back(WebviewRecord{label, next_webview_id_++, std::move(*native)});
  if (hooks_.webview_created) hooks_.webview_created(label);
  plugins_.for_each([&](bridge::Plugin& plugin) {
    plugin.on_webview_created(label);
    return true;
  });
  return {};
}

bool WindowHost::decide_navigation(std::uint64_t window_id, const std::string& webview_label,
                                   const std::string& url) const {
  const auto parsed = Url::parse(url);
  if (!parsed || !find(window_id)) return true;
  bool allowed = true;
  plugins_.for_each([&](bridge::Plugin& plugin) {
    allowed = plugin.on_navigation(webview_label, *parsed);
    return allowed;
  });
  return allowed;
}

void WindowHost::request_close(const std::string& label) {
  if (auto record = find(label)) on_window_event(record->id, CloseRequested{});
}

void WindowHost::on_window_event(std::uint64_t window_id, const WindowEvent& native_event) {
  auto record = find(window_id);
  if (!record) return;
  if (const auto* close = std::get_if<CloseRequested>(&native_event); close && close->by_user) {
    return ask_pages_to_close(window_id, 0);
  }
  WindowEvent event = native_event;
  if (std::holds_alternative<Destroyed>(event)) {
    forget(window_id);
    deliver(*record, event);
    if (windows_.empty() && hooks_.last_window_destroyed) hooks_.last_window_destroyed();
    return;
  }
  const bool close_request = std::holds_alternative<CloseRequested>(event);
  if (close_request && hooks_.close_blocked && hooks_.close_blocked(record->label)) {
    std::get<CloseRequested>(event).prevent_close();
  }
  deliver(*record, event);
  if (close_request && !std::get<CloseRequested>(event).prevented) {
    // After the close-requested event, which goes to the window's pages ahead of other tasks:
    // listeners that do not block a close still see it before their page goes.
    platform_.post([this, window_id] {
      if (auto closing = find(window_id)) close_record(closing);
    });
  }
}

void WindowHost::ask_pages_to_close(std::uint64_t window_id, std::size_t first) {
  auto record = find(window_id);
  if (!record) return;
  for (std::size_t index = first; index < record->webviews.size(); ++index) {
    WebviewRecord& webview = record->webviews[index];
    if (webview.closed) continue;
    // The window may be gone by the time the page answers.
    return webview.native->ask_to_close([this, window_id, index] { ask_pages_to_close(window_id, index + 1); });
  }
  on_window_event(window_id, CloseRequested{});
}

void WindowHost::deliver(WindowRecord& record, WindowEvent& event) {
  // A listener may add or remove listeners while it runs.
  const auto listeners = record.listeners;
  for (const auto& [id, listener] : listeners) listener(event);
  if (hooks_.window_event) hooks_.window_event(record.label, event);
}

void WindowHost::close_record(const std::shared_ptr<WindowRecord>& record) {
  for (auto& webview : record->webviews) webview.native->close();
  record->native->destroy();
}

void WindowHost::forget(std::uint64_t window_id) {
  const auto found = std::ranges::find(windows_, window_id, &WindowRecord::id);
  if (found == windows_.end()) return;
  // The native window is still inside its own destroy notification: release it afterwards.
  platform_.post([record = *found] {});
  windows_.erase(found);
}

void WindowHost::on_webview_event(std::uint64_t window_id, const std::string& webview_label,
                                  const WebviewEvent& event) {
  auto record = find(window_id);
  if (!record) return;
  const auto webview = std::ranges::find(record->webviews, webview_label, &WebviewRecord::label);
  if (webview == record->webviews.end()) return;

  if (std::holds_alternative<PageCloseRequested>(event)) {
    webview->closed = true;
    webview->native->close();
    // Its document is gone with it: a close-requested listener it left must not hold the window.
    if (hooks_.documents_gone) hooks_.documents_gone(webview_label);
  } else if (const auto* focus = std::get_if<WebviewFocusChanged>(&event)) {
    report_focus(*record, webview_label, focus->gained);
  } else if (const auto* fullscreen = std::get_if<PageFullscreenChanged>(&event)) {
    record->native->set_page_fullscreen(fullscreen->fullscreen);
  } else if (std::holds_alternative<DocumentStarted>(event)) {
    if (hooks_.document_started) hooks_.document_started(webview_label);
  } else if (const auto* shown = std::get_if<DocumentShownAgain>(&event)) {
    if (hooks_.document_shown_again) hooks_.document_shown_again(webview_label, shown->document);
  } else if (std::holds_alternative<ContentProcessGone>(event)) {
    if (hooks_.documents_gone) hooks_.documents_gone(webview_label);
  } else if (const auto* message = std::get_if<IpcMessage>(&event)) {
    bridge_.on_posted_message(WebviewAddress{window_id, record->label, webview_label}, *message);
  } else {
    std::visit(
        [&](const auto& drag) {
          using Drag = std::decay_t<decltype(drag)>;
          if constexpr (std::is_same_v<Drag, DragEnter> || std::is_same_v<Drag, DragOver> ||
                        std::is_same_v<Drag, DragDrop> || std::is_same_v<Drag, DragLeave>) {
            report_drag(*record, *webview, drag);
          }
        },
        event);
  }
}

void WindowHost::report_focus(WindowRecord& record, const std::string& webview_label, bool gained) {
  bool report = false;
  {
    std::scoped_lock guard(record.focus_lock);
    if (gained) {
      report = !record.focused_webview.has_value();
      record.focused_webview = webview_label;
    } else if (!record.focused_webview || *record.focused_webview == webview_label) {
      record.focused_webview.reset();
      report = true;
    }
  }
  if (report) {
    WindowEvent event = Focused{gained};
    deliver(record, event);
  }
}

void WindowHost::report_drag(WindowRecord& record, WebviewRecord& webview, WindowEvent drag) {
  if (std::holds_alternative<DragEnter>(drag)) {
    webview.drag_entered = true;
  } else if (std::holds_alternative<DragDrop>(drag)) {
    if (!webview.drag_entered) return;
    webview.drag_entered = false;
  } else if (std::holds_alternative<DragLeave>(drag)) {
    webview.drag_entered = false;
  }
  deliver(record, drag);
}

std::optional<std::uint32_t> WindowHost::add_listener(const std::string& label, WindowListener listener) {
  auto record = find(label);
  if (!record) return std::nullopt;
  const std::uint32_t id = next_listener_id_++;
  record->listeners.emplace(id, std::move(listener));
  return id;
}

std::vector<std::string> WindowHost::live_webview_labels() const {
  std::vector<std::string> labels;
  for (const auto& record : windows_) {
    for (const auto& webview : record->webviews) {
      if (!webview.closed) labels.push_back(webview.label);
    }
  }
  return labels;
}

std::optional<WebviewAddress> WindowHost::webview_address(const std::string& webview_label) const {
  for (const auto& record : windows_) {
    for (const auto& webview : record->webviews) {
      if (webview.label == webview_label) return WebviewAddress{record->id, record->label, webview.label};
    }
  }
  return std::nullopt;
}

std::vector<std::string> WindowHost::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& record : windows_) labels.push_back(record->label);
  return labels;
}

bool WindowHost::has_webview(const std::string& window_label) const {
  const auto record = find(window_label);
  return record && !record->webviews.empty();
}

NativeWindow* WindowHost::native_window(std::string_view label) const {
  const auto found = std::ranges::find(windows_, label, &WindowRecord::label);
  return found == windows_.end() ? nullptr : (*found)->native.get();
}

NativeWebview* WindowHost::webview(const WebviewAddress& address) const {
  const auto record = find(address.window_id);
  if (!record) return nullptr;
  const auto found = std::ranges::find(record->webviews, address.webview_label, &WebviewRecord::label);
  return found == record->webviews.end() || found->closed ? nullptr : found->native.get();
}

std::shared_ptr<WindowRecord> WindowHost::find(std::uint64_t id) const {
  const auto found = std::ranges::find(windows_, id, &WindowRecord::id);
  return found == windows_.end() ? nullptr : *found;
}

std::shared_ptr<WindowRecord> WindowHost::find(const std::string& label) const {
  const auto found = std::ranges::find(windows_, label, &WindowRecord::label);
  return found == windows_.end() ? nullptr : *found;
}

}  // namespace questry::shell
