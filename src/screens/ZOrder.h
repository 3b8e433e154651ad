#pragma once

// Every z-order a screen or a screen-wide effect is added at, named by what
// it is for. The numbers are the game's own and several levels share one
// (the pause screen and the merge effects both sit at 9999, but on different
// parents: the running scene and the game screen), so always pick the level
// by meaning, never by number, and add a level here rather than a literal in
// a screen. Z-orders only compare among children of one parent; the comment
// of each level says where it is normally used.
namespace ZOrder {

// A screen's own layout, the board's cells and resting tiles, and the screens
// that go on the running scene or the main layer without a level of their
// own (home, game screens, before-game-over, the gift box reward, the daily
// reward, the game-services chooser, the mode lock): those show over what
// came before them because they are added later.
inline constexpr int kScreen = 0;
// On a game screen: a tile placed on the board, over the cells and the
// tiles that rest there; and the tray tile under the finger, over them all.
inline constexpr int kPlacedTile = 2;
inline constexpr int kLiftedTile = 99;
// On the tutorial screen: its instruction panel, under the lifted tile, and
// the pointing finger over everything the screen holds.
inline constexpr int kTutorialPanel = 97;
inline constexpr int kTutorialFinger = 99999;
// Effects over a game board: merge bursts, flying pieces, points, combo
// banners, hammer blows, fireworks (on the game screen or the running scene).
inline constexpr int kEffect = 9999;
// Popups over the game on the running scene: pause, settings, game over.
inline constexpr int kPopup = 9999;
// On the gift box screen: the three boxes over its layout.
inline constexpr int kGiftBoxes = 9999;
// The store opened from a game screen, the gift box on the game screen and
// the rate prompt on the running scene.
inline constexpr int kStore = 99999;
inline constexpr int kGiftBox = 99999;
inline constexpr int kRatePrompt = 99999;
// The timed coin gift on the running scene: it opens by itself over
// whatever is there, popups included.
inline constexpr int kTimedGift = 99999;
// The tracking explanation on the main layer.
inline constexpr int kTracking = 99999;
// The help pages opened from a game screen's tools.
inline constexpr int kHelp = 999999;
// The consent notice on the main layer: above everything the main layer holds.
inline constexpr int kConsent = 999999;
// The waiting-for-ad cover on the running scene: above every screen.
inline constexpr int kWaitingOverlay = 999999;

}  // namespace ZOrder
