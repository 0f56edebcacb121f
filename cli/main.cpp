/*
 * Runs the command on argv's arguments with the process's real streams.
 */
#include "cli/cli_app.h"

int main(int argc, char** argv)
{
    hushwrite::cli::Io io = hushwrite::cli::SystemIo(argv[0]);
    return hushwrite::cli::Run(std::vector<std::string>(argv + 1, argv + argc), io);
}
