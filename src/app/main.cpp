#include "app/runner.h"

int main(int argc, char** argv) { return RunKravolt(argc, argv); }
