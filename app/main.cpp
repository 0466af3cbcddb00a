/*
 * Passes the process arguments to run_game and exits with its status.
 */
#include "app/runner.h"

int main(int argc, char** argv) { return crane::run_game(argc, argv); }
