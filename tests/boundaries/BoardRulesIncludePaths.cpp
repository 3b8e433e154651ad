// Compiled with the include paths the board's rules give their users, which
// are the paths the rules are built with: their own folder and the JSON
// library, nothing of the engine or of the rest of the game.
#if !__has_include("board/rules/Board.h") || !__has_include(<nlohmann/json.hpp>)
#error "the rules' include root is missing"
#endif
#if __has_include("board/Hexagon.h") || __has_include("shell/RuntimeParam.h") || __has_include("screens/Screen.h")
#error "other game code is reachable from the board's rules"
#endif
#if __has_include("base/Ref.h") || __has_include(<SDL.h>)
#error "the engine or SDL is reachable from the board's rules"
#endif
