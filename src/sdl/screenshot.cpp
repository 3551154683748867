#include <SDL.h>
#include <SDL_image.h>

#include "sdl/screenshot.h"

namespace platform {

bool SaveScreenshot(const TCanvas& canvas, const std::string& path, std::string& error) {
    // The canvas pixels are 0x00RRGGBB, which is SDL's XRGB8888; the surface only borrows them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                                           32, canvas.Width() * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace platform
