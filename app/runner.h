#pragma once

namespace crane {
// The command line front door; returns the process exit status.
int run_game(int argc, char** argv);
}
