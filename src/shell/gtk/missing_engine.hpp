#pragma once

namespace questry::shell::gtk {

// The engine is installed when its helper processes, which it starts for every web view,
// are where it will look for them.
bool engine_processes_present();

// The "Error" dialog telling the user the engine is missing, with a link to the download
// page; returns once the user dismisses it.
void run_missing_engine_dialog();

}  // namespace questry::shell::gtk
