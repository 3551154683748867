#include <csignal>

#include "app/runner.h"

int main(int argc, char** argv) {
    // A connection the other end closed (the lobby going away mid-session) is an
    // error its writer handles, never the end of the game.
    std::signal(SIGPIPE, SIG_IGN);
    return RunKravolt(argc, argv);
}
