#pragma once
// The control connection: when QUESTRY_STANDIN_CONTROL holds a port, a thread of its own takes
// newline-delimited JSON commands on 127.0.0.1:<port>, has each carried out on the UI thread,
// and writes each reply back as one line.
namespace standin {

// Once; a no-op without the variable.
void start_control_server();

}  // namespace standin
