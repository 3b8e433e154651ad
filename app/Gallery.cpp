/*
 * Draws a fixed list of layouts, board pieces, skeleton animations and particle effects, and
 * writes each picture as a PNG, once per window shape. Gallery::run sets up the director and one
 * scene, then goes through the tables below. Each shoot method takes an empty stage from
 * freshStage, fills it, steps the loop where time matters and hands a name to shot. The paths that
 * shot gathers feed contactSheet, which must come last because it changes the design resolution.
 * Failures are counted as they happen and decide the exit code at the end.
 */
#include "Gallery.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/Log.h"
#include "board/Hexagon.h"
#include "board/rules/Cells.h"
#include "io/FileUtils.h"
#include "platform/desktop/HeadlessView.h"
#include "render/Rasterizer.h"
#include "scene/Director.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/SkeletonAnimation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "shell/AppDelegate.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

namespace {

namespace fs = std::filesystem;
using eng::Director;
using eng::Node;

// Time moves by this fixed step and not by the wall clock, so a picture shows the same moment on a
// slow machine and a fast one.
constexpr float kFrame = 1.0f / 60;

// What each screen shows under its layout.
enum class Under { Nothing, ClassicBoard, SingleBoard };

// With openTo above 0 the timeline is played and the loop runs openTo - openFrom steps; with 0 the
// layout gets one step and no timeline. A file listed twice needs a different suffix each time, or
// the second picture would overwrite the first.
struct Screen {
  const char* file;
  int openTo;  // the frame shown: the end of the opening range (0: as loaded)
  int openFrom = 0;
  Under under = Under::Nothing;
  const char* suffix = "";
};

// Every layout, at the end of its opening range; the home screen also
// half-way through it.
const Screen kScreens[] = {
    {"gameLayer_0.csb", 0, 0, Under::ClassicBoard},
    {"gameLayer_single_0.csb", 0, 0, Under::SingleBoard},
    {"homeLayer_0.csb", 45},
    {"homeLayer_0.csb", 22, 0, Under::Nothing, "_mid"},
    {"TutorialsLayer_0.csb", 20},
    {"dailyLayer_0.csb", 40},
    {"CoinsLayer_0.csb", 30},
    {"beforeOverLayer_0.csb", 20, 0, Under::ClassicBoard},
    {"overLayer_0.csb", 166},
    {"RateLayer_0.csb", 40},
    {"pauseLayer_0.csb", 56, 0, Under::ClassicBoard},
    {"setLayer_0.csb", 95},
    {"helpPageLayer_0.csb", 36},
    {"GameCenterLayer_0.csb", 36},
    {"StoreLayer_0.csb", 45},
    {"CoinGift1Layer_0.csb", 0, 0, Under::ClassicBoard},
    {"CoinGift2Layer_0.csb", 0, 0, Under::ClassicBoard},
    {"LockLayer_0.csb", 36},
    {"waitAdLayer_0.csb", 0},
    {"gdprLayer.csb", 0},
    {"attLayer.csb", 0},
};

// The board's pieces as the layouts draw them before the game tints or
// numbers them: the cell and the tile, enlarged in the middle of the stage.
const char* const kPieces[] = {"floor_0.csb", "hexagon_0.csb"};
// Used for the scale and again for the offset in shootPiece, so both must change together to keep
// the piece centred.
constexpr float kPieceScale = 3.0f;

// One animation out of one skeleton file. Several rows may share a file, so the picture is named
// after the row's own name, which has to be unique in the table.
struct SkeletonShot {
  const char* name;  // picture name stem
  const char* json;
  const char* atlas;
  const char* animation;
};

const SkeletonShot kSkeletons[] = {
    {"P_2", "spine/P/P.json", "spine/P/P.atlas", "2"},
    {"P_4", "spine/P/P.json", "spine/P/P.atlas", "4"},
    {"P_5", "spine/P/P.json", "spine/P/P.atlas", "5"},
    {"P_6", "spine/P/P.json", "spine/P/P.atlas", "6"},
    {"P_7", "spine/P/P.json", "spine/P/P.atlas", "7"},
    {"M_special", "spine/M/M.json", "spine/M/M.atlas", "special"},
    {"combo_3", "spine/combo/combo.json", "spine/combo/combo.atlas", "3"},
    {"gift_rock", "spine/Gift/gift.json", "spine/Gift/gift.atlas", "rock"},
    {"gift_open", "spine/Gift/gift.json", "spine/Gift/gift.atlas", "open"},
    {"DeleteBtn_delete", "spine/Delete/DeleteBtn.json", "spine/Delete/DeleteBtn.atlas", "delete"},
    {"Bomb", "spine/Bomb/Bomb.json", "spine/Bomb/Bomb.atlas", "Bomb"},
    {"Return", "spine/Return/Return.json", "spine/Return/Return.atlas", "Return"},
    {"jc_Delete", "spine/jc_Delete/Delete.json", "spine/jc_Delete/Delete.atlas", "Delete"},
    {"loading", "spine/Loading/loading.json", "spine/Loading/loading.atlas", "animation"},
};

const char* const kParticles[] = {"spine/lihua/Blue.plist", "spine/lihua/Green.plist", "spine/lihua/Red.plist",
                                  "spine/lihua/Yellow.plist"};

// The window size in pixels and the tag that ends the picture names. contactSheet looks for the
// text 1080x2400 in the path to choose a thumbnail width, so changing that tag means changing the
// search too.
struct Shape {
  int width, height;
  const char* tag;
};
const Shape kShapes[] = {{540, 960, "540x960"}, {1080, 2400, "1080x2400"}};

// A tile as the game builds it: its layout moved back by a tenth of its
// size, the tinted picture and its number.
Node* makeTile(int number, bool greyed) {
  Node* tile = Node::create();
  tile->setContentSize({194, 226});
  tile->setAnchorPoint({0.5f, 0.5f});
  Node* piece = eng::ui::loadLayout("hexagon_0.csb");
  if (!piece) return tile;
  piece->setPosition(piece->getPosition() - eng::Vec2(19.4f, 22.6f));
  tile->addChild(piece);
  if (Node* img = eng::ui::seekNodeByName(piece, "img"))
    img->setColor(greyed ? eng::Color3B{120, 120, 120} : Hexagon::colourOf(number));
  eng::Label* label = eng::Label::createWithTTF(std::to_string(number), "Font/ARIALNB_1.TTF", 100);
  if (label) {
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(1.5f);
    // The label is centred on the tile, half of 194 by 226, except that 1 and 11 are moved 20
    // units to the right.
    label->setPosition(97 + (number == 1 || number == 11 ? 20.0f : 0.0f), 113);
    // Brown for 10 and for numbers twelve apart from it, such as 22; white for the rest.
    label->setColor(number % 12 == 10 ? eng::Color3B{110, 67, 49} : eng::Color3B{255, 255, 255});
    tile->addChild(label);
  }
  return tile;
}

// The board of a game screen as the game places it, with a few tiles, the
// tray of the mode, and what the screen draws itself ("NEXT").
void addBoard(Node* stage, bool single) {
  const eng::Size vis = Director::instance().getVisibleSize();
  const float W = vis.width, H = vis.height;
  // One entry per cell in the order classicCells gives them; 0 leaves the cell empty. Cells beyond
  // the nineteenth would be drawn without a tile.
  const int numbers[19] = {1, 2, 0, 3, 0, 0, 5, 0, 4, 7, 0, 2, 0, 0, 8, 0, 10, 0, 6};
  std::size_t index = 0;
  for (const board::Cell& c : board::classicCells(W, H)) {
    const float x = c.x, y = c.y;
    if (Node* cell = eng::ui::loadLayout("floor_0.csb")) {
      // The cell's picture starts 19.4 by 22.6 inside its layout, so the layout is moved back by
      // that much to bring the picture's corner to (x, y).
      cell->setPosition(cell->getPosition() + eng::Vec2(x - 19.4f, y - 22.6f));
      if (Node* img = eng::ui::seekNodeByName(cell, "img")) img->setOpacity(195);
      if (Node* img0 = eng::ui::seekNodeByName(cell, "img_0")) img0->setOpacity(145);
      stage->addChild(cell);
    }
    if (index < std::size(numbers) && numbers[index] > 0) {
      Node* tile = makeTile(numbers[index], false);
      tile->setPosition(x + 97, y + 113);
      stage->addChild(tile, 2);
    }
    ++index;
  }
  if (!single) {
    // Left edges of the two tray tiles. Adding half a tile, 97, puts the centres at W/2 - 155.5
    // and W/2 + 155.5, evenly about the middle.
    for (auto [x, n] : {std::pair{W / 2 - 252.5f, 3}, std::pair{W / 2 + 58.5f, 9}}) {
      Node* tile = makeTile(n, false);
      tile->setPosition(x + 97, 475 + 113);
      stage->addChild(tile, 2);
    }
    return;
  }
  // The single tray has the current tile at the exact middle, and the next one to its right, grey
  // and at 0.6 of the size.
  Node* cur = makeTile(4, false);
  cur->setPosition(W / 2 - 97 + 97, 475 + 113);
  stage->addChild(cur, 2);
  Node* next = makeTile(2, true);
  next->setScale(0.6f);
  next->setPosition(W / 2 + 311 + 97, 475 + 113);
  stage->addChild(next, 2);
  if (eng::Label* label = eng::Label::createWithTTF("NEXT", "Font/ARIALNB_0.TTF", 50)) {
    label->setAnchorPoint({0.5f, 0.5f});
    label->setColor({142, 142, 142});
    label->setPosition(W / 2 + 368.5f, 425);
    stage->addChild(label, 2);
  }
}

class Gallery {
 public:
  // The contact sheet reads the pictures back by path, and a relative path
  // would be looked up among the resource folders: the folder is made
  // absolute first.
  explicit Gallery(const std::string& dir) : dir_(absolute(dir)), view_(540, 960) {}

  int run() {
    std::error_code ec;
    // The error code is not looked at; the folder test that follows decides, so a folder that was
    // already there is fine.
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_)) {
      eng::logf("gallery: cannot make the folder %s", dir_.c_str());
      return 1;
    }
    prepare();
    for (const Shape& shape : kShapes) {
      // Must come before the shots of this shape: stages and boards take their measures from the
      // visible size, which follows from the frame size.
      Director::instance().setFrameSize({static_cast<float>(shape.width), static_cast<float>(shape.height)});
      for (const Screen& s : kScreens) shootScreen(s, shape.tag);
      for (const char* file : kPieces) shootPiece(file, shape.tag);
      for (const SkeletonShot& s : kSkeletons) shootSkeleton(s, shape.tag);
      shootParticles(shape.tag);
    }
    contactSheet();
    Director::instance().reset();
    // Every label is gone with the scene; the fonts they opened go too.
    eng::Label::purgeFontCache();
    return failures_ == 0 ? 0 : 1;
  }

 private:
  void prepare() {
    Director& d = Director::instance();
    d.setDesignResolutionSize(AppDelegate::kDesignWidth, AppDelegate::kDesignHeight,
                              eng::ResolutionPolicy::FixedHeight);
    eng::setStageClearColor({54, 54, 54, 255});
    eng::FileUtils& files = eng::FileUtils::instance();
    // The search paths go in before the sheets are looked up, since the sheets are found through
    // them.
    for (const char* path : AppDelegate::kSearchPaths) files.addSearchPath(path);
    // As the main scene does before any screen: the sprite-frame sheets.
    for (int i = 1; i <= 8; ++i) {
      // Numbers 1 to 7 give UI/uiwood1.plist to UI/uiwood7.plist and 8 gives the hexagon sheet. A
      // sheet that is not found is skipped without counting as a failure.
      const std::string sheet = i <= 7 ? "UI/uiwood" + std::to_string(i) + ".plist" : "UI/hexagonWood.plist";
      if (!files.fullPathForFilename(sheet).empty()) eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }
    d.reset();
    scene_ = eng::Scene::create();
    d.runWithScene(scene_);
    d.mainLoop(kFrame);
  }

  // A fresh charcoal stage on the one running scene.
  Node* freshStage() {
    scene_->removeAllChildren();
    eng::ui::purgeLayoutCache();
    const eng::Size vis = Director::instance().getVisibleSize();
    Node* stage = eng::LayerColor::create({54, 54, 54, 255}, vis.width, vis.height);
    scene_->addChild(stage);
    return stage;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().mainLoop(kFrame);
  }

  // Only a picture that was written is remembered, so the contact sheet never asks for one that
  // failed.
  void shot(const std::string& stem) {
    const std::string path = (fs::path(dir_) / (stem + ".png")).string();
    if (view_.shot(path)) {
      pictures_.push_back(path);
    } else {
      ++failures_;
    }
  }

  void shootScreen(const Screen& s, const char* tag) {
    Node* stage = freshStage();
    // The board goes in before the layout is loaded and ends up under it.
    if (s.under != Under::Nothing) addBoard(stage, s.under == Under::SingleBoard);
    Node* root = eng::ui::loadLayout(s.file);
    if (!root) {
      ++failures_;
      return;
    }
    stage->addChild(root, 10);
    if (s.openTo > 0) {
      eng::ui::playTimeline(root, s.file, s.openFrom, s.openTo, false);
      frames(s.openTo - s.openFrom);
    } else {
      frames(1);
    }
    std::string stem = s.file;
    // The name is cut at its first dot: homeLayer_0.csb with suffix _mid and tag 540x960 becomes
    // homeLayer_0_mid_540x960.
    stem = stem.substr(0, stem.find('.')) + s.suffix + "_" + tag;
    shot(stem);
  }

  void shootPiece(const char* file, const char* tag) {
    Node* stage = freshStage();
    Node* root = eng::ui::loadLayout(file);
    if (!root) {
      ++failures_;
      return;
    }
    // The picture sits a tenth of a tile in from the layout's corner; its
    // centre goes to the stage's.
    const eng::Size vis = Director::instance().getVisibleSize();
    root->setScale(kPieceScale);
    // The tile's centre is at (116.4, 135.6) in layout units. At three times the size that is
    // (349.2, 406.8), which is taken off the middle of the stage.
    root->setPosition(vis.width / 2 - kPieceScale * (19.4f + 97), vis.height / 2 - kPieceScale * (22.6f + 113));
    stage->addChild(root);
    frames(1);
    std::string stem = file;
    shot(stem.substr(0, stem.find('.')) + "_" + tag);
  }

  // A few moments of one animation, side by side on one picture.
  void shootSkeleton(const SkeletonShot& s, const char* tag) {
    if (eng::FileUtils::instance().fullPathForFilename(s.json).empty()) return;  // not made yet
    Node* stage = freshStage();
    const eng::Size vis = Director::instance().getVisibleSize();
    const float moments[] = {0.05f, 0.2f, 0.4f, 0.8f};
    for (int k = 0; k < 4; ++k) {
      auto* skel = eng::SkeletonAnimation::createWithJsonFile(s.json, s.atlas, 1);
      // One copy that cannot be loaded gives up the whole picture and counts once, unlike a
      // missing file above, which is no failure.
      if (!skel) {
        ++failures_;
        return;
      }
      skel->setAnimation(0, s.animation, true);
      // The copies go down the stage, at 0.82, 0.62, 0.42 and 0.22 of its height, each with its
      // caption 160 units above it.
      skel->setPosition(vis.width / 2, vis.height * (0.82f - 0.2f * static_cast<float>(k)));
      stage->addChild(skel);
      // Each copy is stepped on its own to its moment.
      skel->update(moments[k]);
      if (eng::Label* label =
              eng::Label::createWithTTF(std::string(s.name) + "  t = " + std::to_string(moments[k]).substr(0, 4) + " s",
                                        "Font/ARIALNB_0.TTF", 64)) {
        label->setAnchorPoint({0, 0.5f});
        label->setColor({142, 142, 142});
        label->setPosition(40, vis.height * (0.82f - 0.2f * static_cast<float>(k)) + 160);
        stage->addChild(label);
      }
    }
    shot(std::string("spine_") + s.name + "_" + tag);
  }

  // The four fireworks where the game bursts them, 0.6 s into their flight.
  void shootParticles(const char* tag) {
    Node* stage = freshStage();
    const eng::Size vis = Director::instance().getVisibleSize();
    bool any = false;
    for (const char* file : kParticles) {
      if (eng::FileUtils::instance().fullPathForFilename(file).empty()) continue;
      eng::ParticleSystem* p = eng::ParticleSystem::create(file);
      if (!p) {
        ++failures_;
        continue;
      }
      p->setPosition(vis.width / 2, vis.height / 2 + 500);
      stage->addChild(p);
      any = true;
    }
    // With no effect loaded there is nothing to show, so no empty picture is written.
    if (!any) return;
    frames(36);
    shot(std::string("particles_lihua_") + tag);
  }

  // Every picture shrunk onto one sheet, captioned.
  void contactSheet() {
    // Every screen either adds a picture or counts a failure, so an empty list already means a
    // failing exit code.
    if (pictures_.empty()) return;
    constexpr int kThumbH = 480, kCaption = 40, kGap = 16, kPerRow = 8;
    std::vector<int> widths;
    for (const std::string& p : pictures_) {
      const bool tall = p.find("1080x2400") != std::string::npos;
      // Widths that keep the shape at 480 high: 480 * 1080 / 2400 = 216 and 480 * 540 / 960 = 270.
      widths.push_back(tall ? 216 : 270);
    }
    // Rounds up, so a part-filled row gets its space: 76 pictures at eight a row give (76 + 7) / 8
    // = 10 rows, and a sheet of 2304 by 5376.
    const int rows = static_cast<int>((pictures_.size() + kPerRow - 1) / kPerRow);
    const int sheetW = kPerRow * (270 + kGap) + kGap;
    const int sheetH = rows * (kThumbH + kCaption + kGap) + kGap;
    Director& d = Director::instance();
    // Design and frame size are made equal, so one unit is one pixel and the thumbnails are not
    // scaled a second time.
    d.setDesignResolutionSize(static_cast<float>(sheetW), static_cast<float>(sheetH),
                              eng::ResolutionPolicy::FixedHeight);
    d.setFrameSize({static_cast<float>(sheetW), static_cast<float>(sheetH)});
    scene_->removeAllChildren();
    Node* stage = eng::LayerColor::create({30, 30, 30, 255}, static_cast<float>(sheetW), static_cast<float>(sheetH));
    scene_->addChild(stage);
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      const int col = static_cast<int>(i % kPerRow), row = static_cast<int>(i / kPerRow);
      const float x = static_cast<float>(kGap + col * (270 + kGap));
      // Y grows upwards, so rows are counted down from the top edge; with anchors at the top left,
      // picture and caption hang from the point given. On a sheet 5376 high the first row starts
      // at 5360 and the second, 536 lower, at 4824.
      const float top = static_cast<float>(sheetH - kGap - row * (kThumbH + kCaption + kGap));
      eng::Sprite* s = eng::Sprite::create(pictures_[i]);
      // A picture that cannot be read back leaves its place empty; the others keep theirs, since
      // the place comes from the index.
      if (!s) continue;
      const eng::Size size = s->getContentSize();
      if (size.width <= 0 || size.height <= 0) continue;
      const float scale = std::min(static_cast<float>(widths[i]) / size.width, kThumbH / size.height);
      s->setScale(scale);
      s->setAnchorPoint({0, 1});
      s->setPosition(x, top);
      stage->addChild(s);
      const std::string caption = fs::path(pictures_[i]).stem().string();
      if (eng::Label* label = eng::Label::createWithTTF(caption, "Font/ARIALNB_0.TTF", 15)) {
        label->setAnchorPoint({0, 1});
        label->setColor({200, 200, 200});
        label->setPosition(x, top - kThumbH - 6);
        stage->addChild(label);
      }
    }
    frames(1);
    const std::string path = (fs::path(dir_) / "index.png").string();
    if (!view_.shot(path)) ++failures_;
  }

  // Also folds away parts such as "a/../". If the current directory cannot be had, the folder is
  // used as it was given.
  static std::string absolute(const std::string& dir) {
    std::error_code ec;
    const fs::path abs = fs::absolute(dir, ec);
    return ec ? dir : abs.lexically_normal().string();
  }

  std::string dir_;
  eng::HeadlessView view_;
  eng::Scene* scene_ = nullptr;
  std::vector<std::string> pictures_;
  int failures_ = 0;
};

}  // namespace

int runGallery(const std::string& dir) {
  return Gallery(dir).run();
}
