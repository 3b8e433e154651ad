// Compiled with the include paths the engine gives its users: its own folder
// and nothing of the game or of the repository around it.
#if !__has_include("base/Ref.h")
#error "the engine's include root is missing"
#endif
#if __has_include("engine/base/Ref.h") || __has_include("src/shell/Keys.h")
#error "the repository root is an include root of the engine"
#endif
#if __has_include("shell/Keys.h") || __has_include("board/rules/Board.h")
#error "game code is reachable through the engine's include paths"
#endif
#if __has_include(<SDL.h>) || __has_include(<SDL_image.h>) || __has_include(<SDL_ttf.h>) || __has_include(<SDL_mixer.h>)
#error "the engine passes SDL's include path on; it links SDL privately"
#endif
