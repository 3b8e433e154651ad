/*
 * Feeds hand-made SDL events to an SdlEventTranslator and compares what a running scene's
 * listeners write down, in order, with the expected list. Mouse, finger and key events pass from
 * the translator through InputPath to the director's dispatcher, with pixels turned into design
 * units on the way. Later tests save pictures from a HeadlessView and from a real Window on SDL's
 * dummy driver, then decode the PNG and look at single pixels. Director and InputPath are shared
 * by the whole process, so a test that ends the one or closes the other has to mind what runs
 * after it.
 */
#include <SDL.h>

#include "RenderFixture.h"
#include "input/EventDispatcher.h"
#include "platform/InputPath.h"
#include "platform/desktop/HeadlessView.h"
#include "platform/desktop/SdlEventTranslator.h"
#include "platform/desktop/Window.h"
#include "render/Image.h"
#include "scene/Scene.h"

namespace eng::test {
namespace {

// A running scene whose listeners write down every touch and key they see.
class DesktopViewTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto* touch = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so its moves and its end come to this listener as well.
    touch->onTouchBegan = [this](Touch* t) {
      record("began", t->getLocation());
      return true;
    };
    touch->onTouchMoved = [this](Touch* t) { record("moved", t->getLocation()); };
    touch->onTouchEnded = [this](Touch* t) { record("ended", t->getLocation()); };
    touch->onTouchCancelled = [this](Touch*) { seen_.push_back("cancelled"); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(touch, scene);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k) { seen_.push_back("pressed " + std::to_string(static_cast<int>(k))); };
    keys->onKeyReleased = [this](KeyCode k) { seen_.push_back("released " + std::to_string(static_cast<int>(k))); };
    Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    // These go into the same list as the touches, so a test can also check the order between them,
    // such as a touch being cancelled before the background call.
    translator_.setBackgroundCallbacks([this] { seen_.push_back("background"); },
                                       [this] { seen_.push_back("foreground"); });
  }

  // Rounds to whole design units, so the expected strings need no fractions: pixel x 100 is 253.75
  // design units and is written as 254.
  void record(const char* what, Vec2 p) {
    seen_.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + "," +
                    std::to_string(std::lround(p.y)));
  }

  std::vector<std::string> seen_;
  // Keeps state between events (a held move, the finger being followed, background or not). Each
  // test gets a new fixture and so starts with a fresh translator.
  SdlEventTranslator translator_;
};

// A which of 0 stands for an ordinary mouse here; SDL_TOUCH_MOUSEID marks the mouse events SDL
// makes up from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not as pixels:
// x 0.5 of 540 pixels is pixel 270, or 685 design units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A repeat other than 0 marks a key press that the keyboard repeats while the key is held down.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED, data1 and data2 are the new width and height; the other window
// events used here leave them at 0.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// The window is 540 x 960 pixels for 1125 x 2436 design units: a pixel is
// 2436 / 960 = 2.5375 design units, and y turns upward.
TEST_F(DesktopViewTest, SdlEventsBecomeEngineCalls) {
  const int back = static_cast<int>(KeyCode::Back), backspace = static_cast<int>(KeyCode::Backspace);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> want;
  };
  // Worked through for the first case: the press at pixel (100, 960) gives x 253.75, rounded to
  // 254, and y (960 - 960) x 2.5375 = 0. The drag to (200, 480) gives 507.5, rounded to 508, and
  // 480 x 2.5375 = 1218. The release at pixel (0, 0) is the top left corner, so y is 2436.
  const Case cases[] = {
      {"mouse press, drag, release",
       {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 960), mouseMotion(200, 480), mouseButton(SDL_MOUSEBUTTONUP, 0, 0)},
       {"began 254,0", "moved 508,1218", "ended 0,2436"}},
      {"other buttons and idle motion are no touch",
       {mouseMotion(10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT), mouseButton(SDL_MOUSEBUTTONUP, 10, 10)},
       {}},
      {"mouse made up from a finger is ignored",
       {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
       {}},
      {"one finger; a second one is ignored",
       {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
        finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.25f, 1.0f),
        finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.25f, 1.0f)},
       {"began 685,1218", "moved 343,0", "ended 343,0"}},
      {"back keys, backspace, repeats dropped",
       {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
        key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_a)},
       {"pressed " + std::to_string(back), "released " + std::to_string(back), "released " + std::to_string(back),
        "pressed " + std::to_string(backspace)}},
      {"minimised and hidden: one background, cancelling the touch; restored: one foreground",
       {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
        windowEvent(SDL_WINDOWEVENT_HIDDEN), mouseButton(SDL_MOUSEBUTTONUP, 0, 0),
        windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_SHOWN)},
       {"began 0,2436", "cancelled", "background", "foreground"}},
      {"the app's own background events",
       {plain(SDL_APP_WILLENTERBACKGROUND), plain(SDL_APP_DIDENTERBACKGROUND), plain(SDL_APP_DIDENTERFOREGROUND)},
       {"background", "foreground"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen_.clear();
    // There is no flush here: a move still held is handed over by the release that follows it,
    // which is why "moved" comes before "ended".
    for (const SDL_Event& e : c.events) translator_.handle(e);
    EXPECT_EQ(seen_, c.want);
    // The cases share one translator, so each must leave no touch behind, or the next press would
    // count as a second one. In the minimised case the cancel has already ended the touch, and the
    // late release adds nothing.
    EXPECT_FALSE(Director::instance().eventDispatcher().isTouchActive());
  }
}

// A size change goes straight to the director's frame, which later touches are converted with; a
// width of 0 must leave the last good frame in place, since the conversion depends on it.
TEST_F(DesktopViewTest, ResizeSetsTheFrameAndQuitEndsTheDirector) {
  translator_.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
  EXPECT_EQ(Director::instance().getFrameSize(), Size(720, 1280));
  translator_.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 1280));  // ignored
  EXPECT_EQ(Director::instance().getFrameSize(), Size(720, 1280));
  // Touches now convert with the new frame.
  translator_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 360, 640));
  // At 1280 pixels high a pixel is 2436 / 1280 = 1.903 design units, so x 360 gives 685 and y
  // (1280 - 640) x 1.903 gives 1218.
  EXPECT_EQ(seen_.back(), "began " + std::to_string(std::lround(360 * 2436.0 / 1280)) + ",1218");
  EXPECT_FALSE(Director::instance().isEnding());
  translator_.handle(plain(SDL_QUIT));
  EXPECT_TRUE(Director::instance().isEnding());
}

// While a script plays in the window, the person only watches: nothing
// they do reaches the game, but closing the window still ends the run.
TEST_F(DesktopViewTest, WatchOnlyDropsEverythingButQuitting) {
  translator_.setWatchOnly(true);
  // At least one event of each kind: mouse, finger, key, window state, app state and size. The
  // size change is among them, so the frame must still be 540 x 960 afterwards.
  const std::vector<SDL_Event> dropped = {
      mouseButton(SDL_MOUSEBUTTONDOWN, 100, 960),
      mouseMotion(200, 480),
      mouseButton(SDL_MOUSEBUTTONUP, 0, 0),
      finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
      finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
      key(SDL_KEYDOWN, SDLK_ESCAPE),
      key(SDL_KEYUP, SDLK_ESCAPE),
      windowEvent(SDL_WINDOWEVENT_MINIMIZED),
      windowEvent(SDL_WINDOWEVENT_RESTORED),
      plain(SDL_APP_DIDENTERBACKGROUND),
      windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280),
  };
  for (const SDL_Event& e : dropped) translator_.handle(e);
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(Director::instance().getFrameSize(), Size(540, 960));
  EXPECT_FALSE(Director::instance().isEnding());

  // Back to a person playing: their input counts again.
  translator_.setWatchOnly(false);
  translator_.handle(key(SDL_KEYUP, SDLK_ESCAPE));
  // The list holds this one release and nothing else, which shows that the earlier events were
  // dropped and not kept for later.
  EXPECT_EQ(seen_, std::vector<std::string>{"released " + std::to_string(static_cast<int>(KeyCode::Back))});

  // Watching is switched on again so that the quit event is tested while everything else is
  // blocked.
  translator_.setWatchOnly(true);
  translator_.handle(plain(SDL_QUIT));
  EXPECT_TRUE(Director::instance().isEnding());
}

// Everything the translator hears reaches the game through InputPath, where
// a recorder sees it; moves are held to one per batch; function keys go to
// the window's owner; a replay can close the path to the player.
TEST_F(DesktopViewTest, InputGoesThroughOnePathThatCanBeClosedToThePlayer) {
  std::vector<InputEvent::Kind> observed;
  InputPath& path = InputPath::instance();
  // InputPath outlives this test and the observer refers to the local list, so it must be taken
  // off again before the test returns.
  path.setObserver([&](const InputEvent& e) { observed.push_back(e.kind); });
  std::vector<int> functionKeys;
  translator_.setFunctionKeyCallback([&](int n) { functionKeys.push_back(n); });

  // Three moves lie between press and release. Each replaces the one held before it, and the
  // release sends out the last, (200, 480), ahead of itself.
  for (const SDL_Event& e : {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 960), mouseMotion(110, 900), mouseMotion(150, 700),
                             mouseMotion(200, 480), mouseButton(SDL_MOUSEBUTTONUP, 200, 480)})
    translator_.handle(e);
  EXPECT_EQ(seen_, (std::vector<std::string>{"began 254,0", "moved 508,1218", "ended 508,1218"}))
      << "only the last move before the release";
  // The observer sees the same three events as the game, so moves are thinned out before they
  // enter the path and a recording holds what the game got.
  EXPECT_EQ(observed, (std::vector<InputEvent::Kind>{InputEvent::Kind::TouchBegan, InputEvent::Kind::TouchMoved,
                                                     InputEvent::Kind::TouchEnded}));

  // A batch ending in moves hands the last one over when flushed.
  seen_.clear();
  translator_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
  translator_.handle(mouseMotion(10, 10));
  translator_.handle(mouseMotion(20, 20));
  // Only the press has arrived; the moves wait for a flush or for the next event that sends them
  // out.
  EXPECT_EQ(seen_.size(), 1u);
  translator_.flush();
  // The second flush finds nothing held and must not send the move again. The held one was pixel
  // (20, 20): x 50.75 becomes 51, and y 940 x 2.5375 = 2385.25 becomes 2385.
  translator_.flush();
  EXPECT_EQ(seen_, (std::vector<std::string>{"began 0,2436", "moved 51,2385"}));
  // Ends the touch so that the next steps start without one; what it writes down is cleared below.
  translator_.handle(mouseButton(SDL_MOUSEBUTTONUP, 20, 20));

  // F9 is the owner's, never the game's.
  seen_.clear();
  translator_.handle(key(SDL_KEYDOWN, SDLK_F9));
  translator_.handle(key(SDL_KEYUP, SDLK_F9));
  translator_.handle(key(SDL_KEYDOWN, SDLK_F1));
  // One entry for each press and none for F9's release, in the order the keys went down.
  EXPECT_EQ(functionKeys, (std::vector<int>{9, 1}));
  EXPECT_TRUE(seen_.empty());

  // Closed to the player, the path still carries scripted input.
  path.setLiveInputEnabled(false);
  observed.clear();
  translator_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
  translator_.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
  translator_.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_TRUE(seen_.empty());
  // The player's events are stopped before the observer too, so a recorder would not write down
  // input that the game never got.
  EXPECT_TRUE(observed.empty());
  // Events given to deliver are already in design units: {5, 6} arrives as 5,6, without the pixel
  // conversion or the y flip.
  path.deliver(InputEvent::touch(InputEvent::Kind::TouchBegan, {5, 6}));
  path.deliver(InputEvent::touch(InputEvent::Kind::TouchEnded, {5, 6}));
  EXPECT_EQ(seen_, (std::vector<std::string>{"began 5,6", "ended 5,6"}));
  // The path is shared by the whole process; left closed, it would swallow the input of later
  // tests.
  path.setLiveInputEnabled(true);
  path.setObserver({});
}

// The headless shot draws the scene as it stands, at the frame size.
TEST_F(DesktopViewTest, HeadlessShotDrawsTheCurrentSceneAtTheFrameSize) {
  Scene* scene = Director::instance().getRunningScene();
  ASSERT_NE(scene, nullptr);
  LayerColor* red = LayerColor::create({255, 0, 0, 255}, 1125, 1218);  // the lower half
  scene->addChild(red);
  HeadlessView view(540, 960);
  // One view serves both sizes. It was made for 540 x 960, so the second round shows that a shot
  // follows the director's current frame and not the size given at the start.
  for (Size frame : {Size(540, 960), Size(270, 480)}) {
    SCOPED_TRACE(frame.width);
    Director::instance().setFrameSize(frame);
    const std::string path = root_ + "shot.png";
    ASSERT_TRUE(view.shot(path));
    const std::string bytes = readBytes(path);
    RefPtr<Image> image(Image::create());
    ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
    ASSERT_EQ(image->width(), static_cast<int>(frame.width));
    ASSERT_EQ(image->height(), static_cast<int>(frame.height));
    // Decoded pixels lie row by row from the top, four bytes each. So row height - 10 is near the
    // bottom, inside the red lower half, and row 10 lies in the black upper half.
    auto px = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * image->width() + x) * 4;
      return Color4B{image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2], image->pixels()[i + 3]};
    };
    EXPECT_TRUE(colorNear(px(10, image->height() - 10), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(px(10, 10), {0, 0, 0, 255}, 0));
  }
  // A node removed since the last frame is not drawn.
  red->removeFromParent();
  ASSERT_TRUE(view.shot(root_ + "after.png"));
  const std::string bytes = readBytes(root_ + "after.png");
  RefPtr<Image> image(Image::create());
  ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
  // The frame is still 270 x 480 from the loop's last round, so this is byte (470 x 270 + 10) x 4
  // = 507640, the red channel of a pixel that was red before the layer was removed.
  EXPECT_EQ(image->pixels()[((image->height() - 10) * image->width() + 10) * 4], 0);

  log_.clear();
  // The folder does not exist, so the file cannot be written: the shot has to return false and
  // also leave a line in the log.
  EXPECT_FALSE(view.shot(root_ + "missing/dir/x.png"));
  EXPECT_FALSE(log_.empty());
}

// A 540 x 960 window on SDL's dummy video driver (skipped where there is
// none).
class DummyWindowTest : public DesktopViewTest {
 protected:
  void SetUp() override {
    DesktopViewTest::SetUp();
    // Must be set before the window opens, because SDL reads the driver's name when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!window.open("Tessary", 540, 960)) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
  }
  // Google Test runs this even after a skip in SetUp, so close also meets a window that never
  // opened or that the test has closed itself. Clearing the variable keeps the dummy driver away
  // from later tests.
  void TearDown() override {
    window.close();
    unsetenv("SDL_VIDEODRIVER");
    DesktopViewTest::TearDown();
  }
  Window window;
};

// The window loop: fixed steps of the animation interval until the
// director is ended.
TEST_F(DummyWindowTest, WindowLoopRunsFixedStepsUntilEnded) {
  EXPECT_EQ(Director::instance().getFrameSize(), Size(540, 960));
  // A short interval keeps the five steps quick; it is also the exact value each step must
  // receive.
  Director::instance().setAnimationInterval(1.0f / 240);
  std::vector<float> steps;
  Scene* scene = Director::instance().getRunningScene();
  // An interval of 0 calls this on every frame. Ending the director in the fifth call must stop
  // the loop, otherwise run would not return or the list would grow past five.
  scene->schedule(
      [&](float dt) {
        steps.push_back(dt);
        if (steps.size() == 5) Director::instance().end();
      },
      0, "count");
  window.run();
  // Exact equality of floats holds only if the loop passes on the interval itself and not a
  // measured time.
  EXPECT_EQ(steps, std::vector<float>(5, 1.0f / 240));
  // Clears the ending state; without this the check after the second run would hold before the
  // quit event was even read.
  Director::instance().reset();

  // A quit event from the platform ends the loop too.
  SDL_Event quit = plain(SDL_QUIT);
  SDL_PushEvent(&quit);
  window.run();
  EXPECT_TRUE(Director::instance().isEnding());
  window.close();
  EXPECT_FALSE(window.isOpen());
}

// A script played in the window: each playFrame is one frame of the step it
// is given, whatever the window's own interval, and a shot saves the
// window's picture of the stage as it stands.
TEST_F(DummyWindowTest, ScriptFramesAndShotsInTheWindow) {
  Director::instance().setAnimationInterval(1.0f / 240);
  Scene* scene = Director::instance().getRunningScene();
  std::vector<float> steps;
  scene->schedule([&](float dt) { steps.push_back(dt); }, 0, "count");
  // The interval is 1/240 but each call asks for 1/60. Three entries of 1/60 show that the given
  // step wins and that one call is one frame.
  for (int i = 0; i < 3; ++i) window.playFrame(1.0f / 60);
  EXPECT_EQ(steps, std::vector<float>(3, 1.0f / 60));

  LayerColor* red = LayerColor::create({255, 0, 0, 255}, 1125, 1218);  // the lower half
  scene->addChild(red);
  const std::string path = root_ + "window.png";
  // No frame is played after the layer is added, so the shot has to draw the scene itself to show
  // the red.
  ASSERT_TRUE(window.shot(path)) << (log_.empty() ? "" : log_.back());
  const std::string bytes = readBytes(path);
  RefPtr<Image> image(Image::create());
  ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size()));
  ASSERT_EQ(image->width(), 540);
  ASSERT_EQ(image->height(), 960);
  auto px = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image->width() + x) * 4;
    return Color4B{image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2], image->pixels()[i + 3]};
  };
  EXPECT_TRUE(colorNear(px(10, 950), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(colorNear(px(10, 10), {0, 0, 0, 255}, 0));

  log_.clear();
  EXPECT_FALSE(window.shot(root_ + "missing/dir/x.png"));
  EXPECT_FALSE(log_.empty());
  window.close();
  // The same path worked a moment ago, so only the closed window can make this fail.
  EXPECT_FALSE(window.shot(path)) << "no window, no picture";
}

}  // namespace
}  // namespace eng::test
