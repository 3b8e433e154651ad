/*
 * Ends each owned SDL object with its matching SDL call, picked by overload on the pointer type.
 */
#include "render/SdlHandles.h"

#include <SDL.h>

namespace eng {

void SdlFree::operator()(SDL_Surface* surface) const noexcept {
  SDL_FreeSurface(surface);
}

void SdlFree::operator()(SDL_Renderer* renderer) const noexcept {
  SDL_DestroyRenderer(renderer);
}

void SdlFree::operator()(SDL_RWops* stream) const noexcept {
  SDL_RWclose(stream);
}

}  // namespace eng
