#pragma once
#include <memory>

struct SDL_RWops;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

// Owning handles for the SDL objects the engine's drawing edge makes, so every
// early return frees what was made before it. Null handles free nothing.
// Only the engine's SDL code (render, scene text and pictures, the desktop
// platform) uses them; nothing here needs SDL's headers.
struct SdlFree {
  void operator()(SDL_Surface* surface) const noexcept;    // SDL_FreeSurface
  void operator()(SDL_Renderer* renderer) const noexcept;  // SDL_DestroyRenderer
  void operator()(SDL_RWops* stream) const noexcept;       // SDL_RWclose
};

using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlFree>;
using SdlRendererHandle = std::unique_ptr<SDL_Renderer, SdlFree>;
using RWopsHandle = std::unique_ptr<SDL_RWops, SdlFree>;

}  // namespace eng
