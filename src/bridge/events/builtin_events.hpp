#pragma once
// Names of the events the host emits itself.
#include <string_view>

namespace questry::bridge::builtin_event {

inline constexpr std::string_view resize = "bridge://resize";
inline constexpr std::string_view move = "bridge://move";
// EventBus::close_blocked looks listeners up under this exact key, so a page that listens under
// another spelling does not hold its window open.
inline constexpr std::string_view close_requested = "bridge://close-requested";
inline constexpr std::string_view destroyed = "bridge://destroyed";
inline constexpr std::string_view focus = "bridge://focus";
inline constexpr std::string_view blur = "bridge://blur";
inline constexpr std::string_view scale_change = "bridge://scale-change";
inline constexpr std::string_view theme_changed = "bridge://theme-changed";
inline constexpr std::string_view drag_enter = "bridge://drag-enter";
inline constexpr std::string_view drag_over = "bridge://drag-over";
inline constexpr std::string_view drag_drop = "bridge://drag-drop";
inline constexpr std::string_view drag_leave = "bridge://drag-leave";
inline constexpr std::string_view window_created = "bridge://window-created";
inline constexpr std::string_view webview_created = "bridge://webview-created";

}  // namespace questry::bridge::builtin_event
