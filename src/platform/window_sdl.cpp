#include <SDL.h>
// The SDL window backend arrives here.
