#pragma once

// The whole command line: windowed run, headless run, catalogue listing.
int RunKravolt(int argc, char** argv);
