#pragma once
// Raw mode and the alternate screen, with one process-wide record of the
// terminal settings saved when raw mode went on, so that every way out of the
// dashboard (normal end, error, std::terminate, a terminating signal) can give the
// terminal back.
#include "util/error.hpp"

namespace corvane::cli::term {

// Saves the settings of the terminal device (standard input when it is a
// terminal, else /dev/tty opened for the purpose) and switches it to raw mode:
// no echo, no line buffering, no signal keys, no output processing.
Result<void> enable_raw_mode();

// Writes the saved settings back to the same device and forgets them (nothing
// when none are saved), then leaves the alternate screen and shows the cursor
// on standard output. Every failure is ignored. Safe to call from a signal
// handler.
void restore_terminal();

// Enters the alternate screen on standard output.
Result<void> enter_alternate_screen();

// While alive: SIGTERM, SIGHUP, SIGINT and SIGQUIT restore the terminal before the process
// ends by the signal, and std::terminate restores it before the previous
// terminate handler runs. The terminate handler stays for the rest of the
// process; the signal actions are put back on destruction.
class ExitGuards {
  public:
    ExitGuards();
    ~ExitGuards();
    ExitGuards(const ExitGuards&) = delete;
    ExitGuards& operator=(const ExitGuards&) = delete;
};

// Writes all of `data` to the descriptor, retrying after interruptions.
Result<void> write_all(int fd, std::string_view data);

}  // namespace corvane::cli::term
