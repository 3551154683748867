#pragma once
// The seats' key table lives with the platform's bindings it is made of, where
// the net layer, which may not include control, reads it too.
#include "platform/seat_keys.h"
