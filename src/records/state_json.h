#pragma once
#include <nlohmann/json.hpp>

#include "data/game.h"
#include "platform/view.h"

// The game state after `frame` frames, as the headless run's dump and trace show it.
nlohmann::json StateJson(const Game& game, const Devices& devices, int frame);
