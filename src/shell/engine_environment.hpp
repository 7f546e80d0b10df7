#pragma once
// Everything a web view's engine needs before it exists: whether there is an engine at all,
// where it keeps the site's profile, whether automation may drive it, and what it starts with.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "base/result.hpp"
#include "base/url.hpp"
#include "os/known_folders.hpp"
#include "shell/platform/engine_setup.hpp"

namespace questry::shell {

inline constexpr std::string_view missing_engine_error = "Could not find the webview runtime, make sure it is installed";

// One engine context per data folder; web views with the same folder share it.
class WebContexts {
 public:
  struct Entry {
    bool automation = false;
    bool created = false;  // this web view is the entry's first
  };
  // Adds `label` to the entry for `folder`, creating the entry on first use. Only the first
  // entry of the process can be open to automation.
  Entry join(const std::optional<std::filesystem::path>& folder, const std::string& label, bool automation_requested);
  std::set<std::string> labels(const std::optional<std::filesystem::path>& folder) const;

 private:
  struct Context {
    bool automation = false;
    std::set<std::string> labels;
  };
  mutable std::mutex lock_;
  std::map<std::optional<std::filesystem::path>, Context> contexts_;
};

struct EngineRequest {
  std::string label;
  std::optional<std::string> data_directory;
  std::optional<std::string> additional_browser_args;
  std::optional<Url> proxy;
};

// The default engine command line: three engine features off, autoplay without a gesture,
// and the proxy when the web view has one.
std::string default_browser_arguments(const std::optional<Url>& proxy);

// Resolves the data folder (creating it): the request's, else `identifier` under the user's
// local data folder, when there is one. Joins the web context and collects the options.
Result<EngineSetup> prepare_engine(const EngineRequest& request, std::string_view identifier,
                                   const std::optional<std::filesystem::path>& local_data,
                                   const os::EnvironmentReader& environment, WebContexts& contexts);

}  // namespace questry::shell
