#pragma once

namespace platform {

// Ends the process by SIGPIPE, as a write to a pipe or socket without a reader
// would under the signal's default action, so the parent sees death by that
// signal. This holds even when the process was started with SIGPIPE ignored
// or blocked. Only if the signal cannot end the process (a sandbox refusing
// the calls it takes) does it exit with status 2.
[[noreturn]] void exit_by_broken_pipe();

}  // namespace platform
