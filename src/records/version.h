#pragma once

// Two computers play online only with the same version: it names the rules.
constexpr const char* kProgramVersion = "Kravolt 1.2";
