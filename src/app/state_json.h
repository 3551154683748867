#pragma once
#include <nlohmann/json.hpp>

#include "shell/form.h"

// The game state after `frame` frames, as the headless run's dump and trace show it.
nlohmann::json StateJson(const TForm1& form, int frame);
