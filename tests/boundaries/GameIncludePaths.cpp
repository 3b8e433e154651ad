// Compiled with the include paths the game library gives its users (the
// runner, the tests): SDL stays the engine's own.
#if !__has_include("base/Ref.h") || !__has_include("shell/RuntimeParam.h")
#error "the game's own include roots are missing"
#endif
#if __has_include(<SDL.h>) || __has_include(<SDL_image.h>) || __has_include(<SDL_ttf.h>) || __has_include(<SDL_mixer.h>)
#error "SDL's include path reaches users of the game library; SDL is linked privately to the engine"
#endif
