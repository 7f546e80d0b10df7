#pragma once
// The question where to save a download the user asked to "Save As".
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace questry::shell::gtk {

using SaveAnswer = std::function<void(std::optional<std::filesystem::path> chosen)>;

// A save dialog on `parent` in `folder`, offering `name`, that confirms before a file is
// replaced. Not modal: the page stays usable. `answer` is called once: with the chosen path,
// or with none when the user cancels or the dialog goes with its window.
void ask_where_to_save(GtkWindow* parent, const std::filesystem::path& folder, const std::string& name,
                       SaveAnswer answer);

}  // namespace questry::shell::gtk
