#pragma once
#include <array>

#include "base/Math.h"
#include "base/Ref.h"
#include "board/Hexagon.h"
#include "board/rules/Board.h"

namespace eng {
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace eng

class BoardView;

// The tray of a game screen: its slots, the tile node waiting in each, and
// dragging a tile onto a free cell of the board. A touch on a draggable tray
// tile lifts it over the finger, it follows the finger without sinking below
// the tray line, the free cell in its drop window lights up, and a tool tile
// darkens the board tiles it would merge with; on release the owner decides
// what happens (place it, or send it back with returnToSlot()).
//
// Slots are configured by the screen: the classic game has two draggable
// slots, the second mode a draggable current tile and a small grey next tile,
// the tutorial one slot. A tile's node tag is its slot's tag. The tray reads
// the model's board (drop targets, previews) and marks the board view's
// nodes; it holds no rule of its own and never changes the model.
//
// Tiles are children of the host (the game screen); each draggable one has
// its own clone of the touch listener, removed when the tile is placed or
// the tray is locked. Owned by the screen, for its life. Main thread only:
// the touch handlers run inside the event dispatch and may remove the tile
// they were called for.
class Tray {
 public:
  // What became of a release: a tap without a move, a drag that ended away
  // from the free cells, or a drag over the free cell `targetFloorIndex`.
  enum class Release { Tap, Away, OverCell };

  // The screen that owns the tray: its part of a touch.
  class Owner {
   public:
    // May a touch start at all?
    virtual bool trayMayTouch() { return true; }
    // A touch landed on the tile of `slot`, before it is known whether it
    // may be picked up.
    virtual void trayTouched(int slot) { (void)slot; }
    // The touch was accepted (the tile is picked up) or refused.
    virtual void trayTouchDecided(int slot, bool accepted) {
      (void)slot;
      (void)accepted;
    }
    // A release begins (before the tile stops and the marks go).
    virtual void trayReleasing(int slot) { (void)slot; }
    virtual void trayReleased(int slot, Hexagon* tile, Release how) = 0;

   protected:
    ~Owner() = default;
  };

  struct Slot {
    eng::Vec2 position;  // the tile's lower-left corner
    int tag = 0;
    bool draggable = true;
    float scale = 1.0f;
    bool greyed = false;  // a grey tile, with the grey spawn effect
  };
  static constexpr int kMaxSlots = 2;

  Tray(eng::Node* host, BoardView& view, Owner& owner);
  ~Tray();
  Tray(const Tray&) = delete;  // listeners on the host's tiles point back at it
  Tray& operator=(const Tray&) = delete;

  // Slot `index` (0 .. kMaxSlots - 1) takes this configuration; its tile,
  // if any, stays where it is until the next makeTile().
  void setSlot(int index, const Slot& slot);
  [[nodiscard]] const Slot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
  // The model's board: where a tile may go and what a tool tile would merge.
  void watch(const board::Board* model) { model_ = model; }

  // Builds the touch listener each draggable tile gets a clone of.
  void listenerTouchEvent();

  // A new node in slot `index` showing `value`, added to the host at
  // z-order 0, with a touch listener when the slot is draggable. With
  // `spawnEffect` it stays hidden until its spawn effect ends; without, it
  // shows at once. The node that was in the slot stays where it is (it is
  // on the board by then, or its caller removes it). Null when the node
  // cannot be built.
  Hexagon* makeTile(int index, board::TileValue value, bool spawnEffect = true);
  [[nodiscard]] eng::RefPtr<Hexagon>& node(int index) { return nodes_[static_cast<std::size_t>(index)]; }
  [[nodiscard]] const eng::RefPtr<Hexagon>& node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  // The slot whose tag the tile carries; -1 for none.
  [[nodiscard]] int slotOf(const Hexagon* tile) const;
  [[nodiscard]] board::TileValue value(int index) const;

  // Puts the tile back at its slot's position at once.
  void returnToSlot(Hexagon* tile);
  // The tile no longer takes touches (it was placed).
  static void stopTouches(Hexagon* tile);
  // No tray tile takes touches any more (game over).
  void lock();

  // The touch handlers of every draggable tray tile.
  bool touchBegan(eng::Touch* touch, Hexagon* tile);
  void touchMoved(eng::Touch* touch, Hexagon* tile);
  void touchEnded(eng::Touch* touch, Hexagon* tile);

  // A tray tile may be picked up.
  bool inputEnabled = true;
  // The tag of the slot being dragged from.
  int dragSlot = 1;
  // 0 touched only, 1 moved and not over a free cell, 2 over a free cell.
  int dragState = 0;
  int targetFloorIndex = -1;
  bool firstMoveDone = false;
  // A tool preview went through all its rounds and need not be recomputed.
  bool previewShown = false;
  // The board tiles of the last tool preview.
  eng::RefVector<Hexagon> previewHexagons;

 private:
  void clearPreview();
  void runToolPreview(const Hexagon* dragged);

  eng::Node* host_;
  BoardView& view_;
  Owner& owner_;
  const board::Board* model_ = nullptr;
  std::array<Slot, kMaxSlots> slots_{};
  std::array<eng::RefPtr<Hexagon>, kMaxSlots> nodes_;  // each null until filled
  eng::RefPtr<eng::EventListenerTouchOneByOne> prototype_;
};
