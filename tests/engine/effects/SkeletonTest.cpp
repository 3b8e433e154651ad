/*
 * Checks skeleton animation from its JSON and atlas files to bone poses, callbacks, draw lists and
 * pixels. Tests share one small skeleton whose numbers make each pose easy to work out: "move"
 * shifts the arm by 100 units in one second from a setup x of 10, so x is 10 + 100 t. They load
 * through a cache of parsed data, which is emptied around each test, then set or queue animations
 * on a track and advance time with update or the director's main loop. The damaged-file table
 * edits the same skeleton one fault at a time.
 */
#include <nlohmann/json.hpp>

#include "../render/RenderFixture.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"

namespace eng::test {
namespace {

// A page of two 32 x 32 squares, red on the left and green on the right.
constexpr const char* kAtlas =
    "# test page\n"
    "page: fx/page.png\n"
    "region: red 0 0 32 32\n"
    "region: green 32 0 32 32\n";

// Bones root > arm; slot "body" on arm shows "box" (red; green in skin
// "alt"), slot "label" on root shows "word" (green).
//   "move": 1 s, arm moves from x 0 to x 100, body fades out.
//   "blink": 0.5 s, body hidden from 0.25 s.
//   "turn": 2 s, arm turns 90 degrees.
const nlohmann::json kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 20}],
  "slots": [
    {"name": "body", "bone": "arm", "attachment": "box", "color": "ffffffff"},
    {"name": "label", "bone": "root", "attachment": "word", "blend": "additive"}
  ],
  "skins": {
    "default": {"body": {"box": {"region": "red", "width": 40, "height": 40}},
                "label": {"word": {"region": "green"}}},
    "alt": {"body": {"box": {"region": "green"}}}
  },
  "animations": {
    "move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 100, "y": 0}]}},
             "slots": {"body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff00"}]}}},
    "blink": {"duration": 0.5,
              "slots": {"body": {"attachment": [{"time": 0.25, "name": null}]}}},
    "turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 90, "curve": "stepped"}]}}}
  }
})"_json;

class SkeletonTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Parsed data outlives a test, and tests reuse the same file names. Purging before and after
    // keeps one test from seeing data loaded by another.
    SkeletonAnimation::purgeDataCache();
    // Left and right halves differ in colour so that a wrong region shows up in pixels as well as
    // in texture coordinates.
    writePng("fx/page.png", 64, 32, [](int x, int) {
      return x < 32 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
    });
    writeFiles(kSkeleton.dump(), kAtlas);
  }
  void TearDown() override {
    SkeletonAnimation::purgeDataCache();
    RenderFixture::TearDown();
  }
  // Overwrites both files under fixed names, so the next make() reads the new contents from the
  // same paths.
  void writeFiles(const std::string& json, const std::string& atlas) {
    writeText("fx/s.json", json);
    writeText("fx/s.atlas", atlas);
  }
  // Returns null when loading fails, which the damaged-file test expects.
  static SkeletonAnimation* make() { return SkeletonAnimation::createWithJsonFile("fx/s.json", "fx/s.atlas", 1); }

  // Where the arm bone's origin is, in the node's space.
  static Vec2 armAt(SkeletonAnimation* s) { return s->getBoneTransform("arm").apply({0, 0}); }

  // The draw list of the node alone.
  static Renderer drawn(Node* n) {
    Renderer list;
    n->visit(list, Affine{}, DrawState{});
    return list;
  }
};

// Records completions and ends separately, since a looping animation completes repeatedly without
// ending. The listeners hold this object's address, so it must neither move nor go out of scope
// while the skeleton is still being updated.
struct Counter {
  int complete = 0, end = 0;
  std::vector<std::string> ended;
  void attach(SkeletonAnimation* s) {
    s->setCompleteListener([this](const SkeletonTrackInfo&) { ++complete; });
    s->setEndListener([this](const SkeletonTrackInfo& i) {
      ++end;
      ended.push_back(i.animation);
    });
  }
};

TEST_F(SkeletonTest, LoadsBonesSlotsSkinsAndAnimationsByName) {
  SkeletonAnimation* s = make();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->typeName(), "SkeletonAnimation");
  const SkeletonData* d = s->getData();
  EXPECT_EQ(d->bones().size(), 2u);
  EXPECT_EQ(d->slots().size(), 2u);
  ASSERT_NE(d->findSkin("default"), nullptr);
  ASSERT_NE(d->findSkin("alt"), nullptr);
  ASSERT_NE(d->findAnimation("move"), nullptr);
  EXPECT_FLOAT_EQ(d->findAnimation("move")->duration, 1.0f);
  EXPECT_FLOAT_EQ(d->findAnimation("blink")->duration, 0.5f);
  // The setup pose: the arm at (10, 20).
  EXPECT_FLOAT_EQ(armAt(s).x, 10);
  EXPECT_FLOAT_EQ(armAt(s).y, 20);
  // Scale multiplies lengths, not the data shared at scale 1.
  SkeletonAnimation* big = SkeletonAnimation::createWithJsonFile("fx/s.json", "fx/s.atlas", 2);
  // At scale 2 the arm's setup x of 10 becomes 20. The scaled lengths need data of their own, so
  // the two skeletons must not share one data object although they come from the same files.
  ASSERT_NE(big, nullptr);
  EXPECT_FLOAT_EQ(armAt(big).x, 20);
  EXPECT_NE(big->getData(), s->getData());
}

TEST_F(SkeletonTest, AnimationPosesBonesOverTimeWithTimeScale) {
  struct Case {
    const char* what;
    float timeScale;
    float step;
    int steps;
    float wantX;
  };
  // Animation time is steps x step x time scale, and x is 10 + 100 times that. With scale 0.5: 2 x
  // 0.25 x 0.5 = 0.25 s, so x = 35. Scale 0 stays at the setup x of 10.
  const Case cases[] = {
      {"half way", 1, 0.25f, 2, 60},
      {"time scale 2 doubles the pace", 2, 0.125f, 2, 60},
      {"time scale 0.5 halves it", 0.5f, 0.25f, 2, 35},
      {"time scale 0 holds", 0, 0.5f, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    s->setTimeScale(c.timeScale);
    ASSERT_TRUE(s->setAnimation(0, "move", false));
    EXPECT_EQ(s->getCurrentAnimationName(), "move");
    for (int i = 0; i < c.steps; ++i) s->update(c.step);
    EXPECT_NEAR(armAt(s).x, c.wantX, 1e-3);
  }
}

TEST_F(SkeletonTest, OnceEndsExactlyOnceLoopingCompletesEachLoop) {
  struct Case {
    const char* what;
    bool loop;
    float total;
    int complete, end;
    const char* currentAfter;
  };
  // An animation played once completes and ends together, after which the current name is empty. A
  // looping one only completes: 3.2 s of a 1 s animation gives three completions, no end, and the
  // name stays.
  const Case cases[] = {
      {"once, before its end", false, 0.9f, 0, 0, "move"},
      {"once, past its end", false, 3.0f, 1, 1, ""},
      {"looping, three loops", true, 3.2f, 3, 0, "move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkeletonAnimation* s = make();
    Counter n;
    n.attach(s);
    s->setAnimation(0, "move", c.loop);
    // Frames of a tenth of a second.
    for (float t = 0; t < c.total - 1e-4f; t += 0.1f) s->update(0.1f);
    EXPECT_EQ(n.complete, c.complete);
    EXPECT_EQ(n.end, c.end);
    EXPECT_EQ(s->getCurrentAnimationName(), c.currentAfter);
  }
  // A finished animation keeps its last pose.
  SkeletonAnimation* s = make();
  s->setAnimation(0, "move", false);
  // The step overshoots the 1 s animation by far; the pose must stop at the last key, 10 + 100 =
  // 110.
  s->update(5);
  EXPECT_NEAR(armAt(s).x, 110, 1e-3);
  // One long frame spanning several loops reports each loop.
  SkeletonAnimation* l = make();
  Counter n;
  n.attach(l);
  l->setAnimation(0, "move", true);
  // 2.5 s crosses the ends at 1 s and 2 s and stops half way through the third loop, where x is
  // 60.
  l->update(2.5f);
  EXPECT_EQ(n.complete, 2);
  EXPECT_NEAR(armAt(l).x, 60, 1e-3);
}

TEST_F(SkeletonTest, ReplacingAnEntryEndsItAndDropsItsQueue) {
  SkeletonAnimation* s = make();
  Counter n;
  n.attach(s);
  s->setAnimation(0, "move", true);
  s->addAnimation(0, "blink", false);
  s->update(0.3f);
  // Replacing "move" must report its end at once, before any further update, which is why the
  // count is checked right after this call.
  s->setAnimation(0, "turn", false);
  EXPECT_EQ(n.end, 1);
  EXPECT_EQ(n.ended, std::vector<std::string>{"move"});
  // Long enough to finish "turn", which lasts 2 s. A "blink" still in the queue would have shown
  // up in the list of ended names.
  s->update(2.5f);
  // "blink" was dropped with the queue: only "turn" ended after that.
  EXPECT_EQ(n.ended, (std::vector<std::string>{"move", "turn"}));
  EXPECT_EQ(s->getCurrentAnimationName(), "");
}

TEST_F(SkeletonTest, QueuedAnimationsFollowInOrderAfterTheirDelay) {
  SkeletonAnimation* s = make();
  Counter n;
  n.attach(s);
  s->setAnimation(0, "move", false);
  // The delay counts from the end of "move" at 1 s, so "turn" starts at 1.5 s. After the first
  // update, at 1.25 s, it is already the current animation by name but does not pose the bones
  // yet.
  ASSERT_TRUE(s->addAnimation(0, "turn", false, 0.5f));
  s->update(1.25f);
  // "move" is done; "turn" waits its delay while the last pose holds.
  EXPECT_EQ(n.ended, std::vector<std::string>{"move"});
  EXPECT_EQ(s->getCurrentAnimationName(), "turn");
  EXPECT_NEAR(armAt(s).x, 110, 1e-3);
  // Half of this step uses up the remaining 0.25 s of delay. "turn" has no translate keys, so once
  // it runs the arm's x falls back from 110 to 10.
  s->update(0.5f);
  // 0.25 s into "turn": back at the setup position, turning.
  EXPECT_NEAR(armAt(s).x, 10, 1e-3);
  s->update(2);
  EXPECT_EQ(n.ended, (std::vector<std::string>{"move", "turn"}));

  // On an empty track a queued animation starts after its delay.
  SkeletonAnimation* e = make();
  e->addAnimation(0, "move", false, 0.5f);
  // 0.5 s goes to the delay, leaving 0.25 s of "move": 10 + 25 = 35.
  e->update(0.75f);
  EXPECT_NEAR(armAt(e).x, 35, 1e-3);
  // A looping entry hands over at the end of its current loop.
  SkeletonAnimation* l = make();
  Counter ln;
  ln.attach(l);
  l->setAnimation(0, "move", true);
  l->addAnimation(0, "blink", false);
  // Two steps on either side of the loop's end at 1 s. At 0.6 s the queued entry must still wait;
  // at 1.2 s "blink" is 0.2 s into its 0.5 s and is therefore the current one.
  l->update(0.6f);
  EXPECT_EQ(l->getCurrentAnimationName(), "move");
  l->update(0.6f);
  EXPECT_EQ(l->getCurrentAnimationName(), "blink");
  EXPECT_EQ(ln.ended, std::vector<std::string>{"move"});
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedAndChangeNothing) {
  SkeletonAnimation* s = make();
  s->setAnimation(0, "move", true);
  s->update(0.5f);
  // A refused name must leave the running entry and its time untouched, so the arm is still at the
  // half-way x of 60 below.
  EXPECT_FALSE(s->setAnimation(0, "nope", false));
  EXPECT_FALSE(s->addAnimation(1, "nope", false));
  EXPECT_TRUE(logged("no animation \"nope\""));
  EXPECT_EQ(s->getCurrentAnimationName(), "move");
  EXPECT_NEAR(armAt(s).x, 60, 1e-3);
  ASSERT_TRUE(s->setSkin("alt"));
  // "alt" was set just before, so keeping it shows that a failed change does not fall back to the
  // default skin.
  EXPECT_FALSE(s->setSkin("missing"));
  EXPECT_TRUE(logged("no skin \"missing\""));
  EXPECT_EQ(s->getSkin(), "alt");
  EXPECT_EQ(s->findSlot("no such slot"), nullptr);
  s->update(0.1f);
  EXPECT_GT(drawn(s).triangleCount(), 0u);
}

TEST_F(SkeletonTest, SkinsSlotAlphaTintAndAttachmentKeysShapeTheDrawList) {
  SkeletonAnimation* s = make();
  // Body (red region, 40 x 40 at the arm) and label (green, additive).
  Renderer list = drawn(s);
  // Slots draw in their listed order, body first. The differing blend modes keep them in two
  // commands.
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_FALSE(list.commands()[0].additive);
  EXPECT_TRUE(list.commands()[1].additive);
  EXPECT_FLOAT_EQ(list.vertices()[0].u, 0.0f);  // the red half
  // A region is centred on its bone: the first vertex is the lower-left corner, half of 40 away
  // from the arm at (10, 20).
  EXPECT_FLOAT_EQ(list.vertices()[0].position.x, 10 - 20);
  EXPECT_FLOAT_EQ(list.vertices()[0].position.y, 20 - 20);

  // Skin "alt" swaps the body's region; the label falls back to default.
  ASSERT_TRUE(s->setSkin("alt"));
  list = drawn(s);
  // Four vertices for each of the two quads. A hidden slot adds none, so later checks read 4 or 8
  // as one or two visible slots.
  ASSERT_EQ(list.vertices().size(), 8u);
  EXPECT_FLOAT_EQ(list.vertices()[0].u, 0.5f);
  // Its size is the region's own (no width given in that skin).
  EXPECT_FLOAT_EQ(list.vertices()[1].position.x - list.vertices()[0].position.x, 32);

  // A slot's attachment alpha hides it whatever the animation does.
  SkeletonSlot* label = s->findSlot("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getAttachmentName(), "word");
  // The value set here belongs to the slot and must survive setAnimation and update, which pose
  // the slots anew.
  label->setAttachmentAlpha(0);
  s->setAnimation(0, "move", true);
  s->update(0.1f);
  EXPECT_EQ(drawn(s).vertices().size(), 4u);
  label->setAttachmentAlpha(1);
  EXPECT_EQ(drawn(s).vertices().size(), 8u);

  // Tint by node colour and opacity, times the keyed slot alpha (0.9 at 0.1 s).
  s->setColor({255, 0, 128});
  s->setOpacity(200);
  list = drawn(s);
  const Color4B c = list.vertices()[0].color;
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 128);
  // 200 x 0.9 = 180; one step either way is allowed for rounding to a byte.
  EXPECT_NEAR(c.a, 200 * 0.9, 1);

  // An attachment key hides the body from 0.25 s.
  s->setAnimation(0, "blink", false);
  // The two updates stop at 0.2 s and 0.3 s, either side of the key at 0.25 s. Before the first
  // key the setup attachment stays in place.
  s->update(0.2f);
  EXPECT_EQ(s->findSlot("body")->getAttachmentName(), "box");
  s->update(0.1f);
  EXPECT_EQ(s->findSlot("body")->getAttachmentName(), "");
  // Only the label is left. Its attachment alpha was set back to 1 above, so its four vertices are
  // still drawn.
  EXPECT_EQ(drawn(s).vertices().size(), 4u);

  nlohmann::json dump;
  s->dumpFields(dump);
  EXPECT_EQ(dump["animation"], "blink");
  EXPECT_EQ(dump["skin"], "alt");
}

TEST_F(SkeletonTest, DrawnPixelsShowTheRegionWhereTheBoneIs) {
  SkeletonAnimation* s = make();
  // The label is centred on the root bone and would overlap the body's lower-left corner, mixing
  // green into it.
  s->findSlot("label")->setAttachmentAlpha(0);
  s->setPosition(100, 100);
  Renderer list = drawn(s);
  auto target = OffscreenTarget::create(200, 200);
  ASSERT_TRUE(target);
  RasterOptions o;
  o.scale = 1;
  o.useStageClearColor = false;
  o.clearColor = {54, 54, 54, 255};
  // The body covers x 90 to 130 and y 100 to 140. One probe hits its centre; the others lie 5
  // units beyond the top and left edges. Subtracting y from 200 turns it into a row counted from
  // the top.
  ASSERT_TRUE(target->render(list, o));
  // The body: 40 x 40 centred on (110, 120), y up.
  EXPECT_TRUE(colorNear(target->pixelAt(110, 200 - 120), {255, 0, 0, 255}));
  EXPECT_TRUE(colorNear(target->pixelAt(110, 200 - 145), {54, 54, 54, 255}));
  EXPECT_TRUE(colorNear(target->pixelAt(85, 200 - 120), {54, 54, 54, 255}));
}

TEST_F(SkeletonTest, ListenerMayRemoveTheNodeDuringPlay) {
  Scene* scene = Scene::create();
  Director::instance().runWithScene(scene);
  SkeletonAnimation* s = make();
  scene->addChild(s);
  int ends = 0;
  // Runs from inside the skeleton's own update, which carries on after the node has left its
  // parent. The end must still be reported just once, and later frames must not reach the node
  // again.
  s->setEndListener([&](const SkeletonTrackInfo& info) {
    ++ends;
    EXPECT_EQ(info.animation, "blink");
    EXPECT_EQ(info.track, 0);
    s->removeFromParent();
  });
  // At double speed the 0.5 s animation needs about 0.25 s of frames, so the sixty below leave
  // plenty running after the removal.
  s->setTimeScale(2);
  s->setAnimation(0, "blink", false);
  for (int i = 0; i < 60; ++i) Director::instance().mainLoop(1.0f / 60);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SkeletonTest, SharesDataUntilTheFilesChange) {
  SkeletonAnimation* a = make();
  SkeletonAnimation* b = make();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getData(), b->getData());
  nlohmann::json changed = kSkeleton;
  // An animation without keys or a duration is valid, which makes this a change that loads but can
  // be recognised by name.
  changed["animations"]["extra"] = nlohmann::json::object();
  // Same paths and same atlas with only the JSON changed: that alone must make the next load build
  // new data instead of reusing the cached one.
  writeFiles(changed.dump(), kAtlas);
  SkeletonAnimation* c = make();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->getData(), a->getData());
  EXPECT_NE(c->getData()->findAnimation("extra"), nullptr);
}

TEST_F(SkeletonTest, PagePictureIsTheCachedTextureOfItsFullPath) {
  // As the resource-package loader does: the picture added in advance under
  // its full path, with other pixels than the file's.
  FileUtils::instance().addSearchPath("spine");
  writeSolidPng("spine/P/P.png", 64, 32, {1, 2, 3, 255});
  writeText("spine/P/P.atlas", "page: P/P.png\nregion: red 0 0 32 32\nregion: green 32 0 32 32\n");
  writeText("spine/P/P.json", kSkeleton.dump());
  // The picture has to be cached under exactly the path the atlas loader will work out for
  // "P/P.png"; any other spelling would miss the cache and load the file.
  const std::string full = FileUtils::instance().fullPathForFilename("P/P.png");
  ASSERT_FALSE(full.empty());
  // Four bytes per pixel for 64 x 32, the same size as the file's picture, so both atlas regions
  // fit the cached one too.
  std::vector<uint8_t> px(64 * 32 * 4, 200);
  RefPtr<Image> image(Image::create());
  ASSERT_TRUE(image->initWithRgba(64, 32, px));
  Texture* pre = TextureCache::instance().addImage(image.get(), full);
  ASSERT_NE(pre, nullptr);
  SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile("spine/P/P.json", "spine/P/P.atlas", 1);
  ASSERT_NE(s, nullptr);
  // Comparing the pointers proves that the cached texture was taken and the file on disk was not
  // loaded a second time.
  EXPECT_EQ(s->getData()->pages().at(0).get(), pre);
}

TEST_F(SkeletonTest, DamagedFilesGiveNullAndOneLogLine) {
  // Edits a fresh copy of the good skeleton, so each row carries one fault and no row affects
  // another.
  auto with = [](const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json j = kSkeleton;
    edit(j);
    return j.dump();
  };
  struct Case {
    const char* what;
    std::string json;
    std::string atlas;
    const char* logPart;
  };
  const std::string good = kSkeleton.dump();
  // A few rows sit on a limit. "key times fall" sets the second time equal to the first, so equal
  // times are refused too. The region outside its page reaches 40 + 32 = 72 on a page 64 wide.
  // 1e30 is finite but still too large. A bone's parent must be listed earlier, even when the
  // bones would form a valid tree in another order.
  const Case cases[] = {
      {"not JSON", "{\"bones\": [", kAtlas, "not JSON"},
      {"truncated", good.substr(0, good.size() / 2), kAtlas, "not JSON"},
      {"no bones", with([](auto& j) { j.erase("bones"); }), kAtlas, "missing \"bones\""},
      {"bones not a list", with([](auto& j) { j["bones"] = 3; }), kAtlas, "not a list"},
      {"parent after child", with([](auto& j) {
         j["bones"] = R"([{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"root"}])"_json;
       }),
       kAtlas, "not defined before it"},
      {"two roots", with([](auto& j) { j["bones"].push_back(R"({"name":"x"})"_json); }), kAtlas, "no parent"},
      {"bone position not a number", with([](auto& j) { j["bones"][1]["x"] = "far"; }), kAtlas, "not a number"},
      {"slot on unknown bone", with([](auto& j) { j["slots"][0]["bone"] = "leg"; }), kAtlas, "unknown bone"},
      {"bad slot colour", with([](auto& j) { j["slots"][0]["color"] = "fffzffff"; }), kAtlas, "non-hex"},
      {"unknown region", with([](auto& j) { j["skins"]["alt"]["body"]["box"]["region"] = "blue"; }), kAtlas,
       "not in the atlas"},
      {"setup attachment in no skin", with([](auto& j) { j["slots"][1]["attachment"] = "ghost"; }), kAtlas,
       "in no skin"},
      {"key times fall", with([](auto& j) { j["animations"]["move"]["bones"]["arm"]["translate"][1]["time"] = 0; }),
       kAtlas, "must rise"},
      {"unknown curve", with([](auto& j) { j["animations"]["turn"]["bones"]["arm"]["rotate"][0]["curve"] = "wobbly"; }),
       kAtlas, "unknown curve"},
      {"duration before last key", with([](auto& j) { j["animations"]["move"]["duration"] = 0.5; }), kAtlas,
       "shorter than its last key"},
      {"infinite-ish number", with([](auto& j) { j["bones"][1]["y"] = 1e30; }), kAtlas, "out of range"},
      {"atlas without page", good, "region: red 0 0 32 32\n", "region before any page"},
      {"atlas garbage", good, "page: fx/page.png\nwhat is this\n", "atlas line 2"},
      {"region outside page", good, "page: fx/page.png\nregion: red 0 0 32 32\nregion: green 40 0 32 32\n",
       "outside its page"},
      {"region numbers missing", good, "page: fx/page.png\nregion: red 0 0 32\n", "expected \"region:"},
      {"missing page picture", good, "page: fx/none.png\nregion: red 0 0 32 32\n", "cannot be loaded"},
      {"empty atlas", good, "", "names no page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row uses the same two paths, so the cache is emptied to make each load start from the
    // files just written. The log is cleared for the same reason: several rows expect the same
    // fragment.
    SkeletonAnimation::purgeDataCache();
    log_.clear();
    writeFiles(c.json, c.atlas);
    EXPECT_EQ(make(), nullptr);
    EXPECT_TRUE(logged(c.logPart)) << (log_.empty() ? std::string("(no log)") : log_.back());
  }
  log_.clear();
  EXPECT_EQ(SkeletonAnimation::createWithJsonFile("fx/absent.json", "fx/s.atlas"), nullptr);
  EXPECT_TRUE(logged("cannot read"));
}

}  // namespace
}  // namespace eng::test
