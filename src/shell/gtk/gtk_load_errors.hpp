#pragma once
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

// From now on a top-level load of `view` that fails, or that ends in an error status with nothing
// to show, is replaced by the program's error page under the failed address, so Reload and Back
// behave. Its Retry, and the network coming back, load the failed address again. Cancelled
// loads and navigations a policy stopped are not failures.
void watch_load_failures(WebKitWebView* view);

}  // namespace questry::shell::gtk
