#pragma once

namespace pf::net {

// Loads the system's proxy settings (the modules and the settings store behind them) on a thread
// of its own, so that the first connection finds them ready instead of waiting while they load.
// Once, early in a process that connects; any later call does nothing.
void prepareInBackground();

}  // namespace pf::net
