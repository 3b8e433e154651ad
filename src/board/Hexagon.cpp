/*
 * Draws one tile and its hammer target from plain state fields. init() builds the child nodes once
 * and schedules update(), which then copies the fields into the nodes on each frame, so a change
 * to a field needs no call to show it. Input goes the other way: a tap on the target only raises a
 * flag for other code to read. The blink is driven by two methods that share one flag, set when a
 * blink starts and cleared when it ends or is cut short.
 */
#include "board/Hexagon.h"

#include <nlohmann/json.hpp>
#include <string>

#include "actions/Actions.h"
#include "board/Pictures.h"
#include "board/rules/Cells.h"
#include "board/rules/Merge.h"
#include "scene/Label.h"
#include "shell/RuntimeParam.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"

namespace {

constexpr const char* kTilePicture = "UIWood/Itemwood.png";
constexpr const char* kToolPicture = "hexagonWood/c.png";
constexpr const char* kGreyToolPicture = "hexagonWood/e.png";
constexpr const char* kHammerTargetPicture = "UIWood/Boom.png";
constexpr const char* kNumberFont = "Font/ARIALNB_1.TTF";
// Marks the blink action, so that it can be stopped by tag when targeting ends.
constexpr int kBlinkTag = 0x4b1;

}  // namespace

const std::array<eng::Color3B, 12> Hexagon::kColorTable{{
    {208, 65, 249},
    {167, 219, 42},
    {255, 127, 208},
    {255, 156, 156},
    {33, 228, 147},
    {199, 126, 255},
    {242, 119, 43},
    {255, 182, 29},
    {234, 50, 164},
    {251, 230, 173},
    {237, 76, 94},
    {0, 178, 70},
}};

eng::Color3B Hexagon::colourOf(int number) {
  return kColorTable[static_cast<std::size_t>(board::colourIndex(number))];
}

Hexagon* Hexagon::create(int i, int j, board::TileValue value) {
  return eng::create<Hexagon>(i, j, value);
}

// Fails only when the layer or the layout cannot be built. A missing label, picture or border
// leaves its pointer null, and update() checks for that.
bool Hexagon::init(int tileI, int tileJ, board::TileValue value) {
  if (!eng::Layer::init()) return false;
  i = tileI;
  j = tileJ;
  number = value.number;
  isTool = value.isTool;

  const float w = board::kTileWidth;
  const float h = board::kTileHeight;
  setContentSize({w, h});
  root = eng::ui::loadLayout("hexagon_0.csb");
  if (!root) return false;
  // The layout is authored 10 % of a tile up and right of where it shows.
  root->setPosition(root->getPosition() - eng::Vec2(w * 0.1f, h * 0.1f));
  addChild(root);
  img = dynamic_cast<eng::ui::ImageView*>(eng::ui::seekNodeByName(root, "img"));

  label = eng::Label::createWithTTF(std::to_string(number), kNumberFont, 100);
  if (label) {
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(1.5f);
    label->setPosition(w / 2, h / 2);
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    addChild(label);
  }

  // Black at opacity 100 of 255 darkens the tile by about 39 %. The overlay is added after the
  // label, so it covers the number too.
  mergeOverlay = boardart::makeImage(kTilePicture);
  mergeOverlay->setColor({0, 0, 0});
  mergeOverlay->setOpacity(100);
  mergeOverlay->setAnchorPoint({0.5f, 0.5f});
  mergeOverlay->setPosition(w / 2, h / 2);
  mergeOverlay->setVisible(false);
  addChild(mergeOverlay);

  border = dynamic_cast<eng::ui::ImageView*>(eng::ui::seekNodeByName(root, "img_biankuang"));
  if (border) border->setVisible(false);

  hammerIcon = boardart::makeImage(kHammerTargetPicture);
  hammerIcon->setAnchorPoint({0.5f, 0.5f});
  hammerIcon->setPosition(w / 2, h / 2);
  hammerIcon->setTouchEnabled(true);
  hammerIcon->setVisible(false);
  // The tap counts only if hammer mode is still on when the finger lifts. This class never lowers
  // hammerHit again, so whoever reads it has to reset it.
  hammerIcon->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    if (RuntimeParam::getInstance()->buttonsEnabled && hammerMode) hammerHit = true;
  });
  addChild(hammerIcon);

  scheduleUpdate();
  return true;
}

// The later steps override the earlier ones: the plain number colour is set first, then the tool
// or grey look replaces it. Keep that order when adding a state.
void Hexagon::update(float) {
  chuiziAction();
  const eng::Color3B colour = colorTable[static_cast<std::size_t>(board::colourIndex(number))];
  if (img) img->setColor(colour);
  if (label) {
    label->setString(std::to_string(number));
    // The narrow digit 1 leaves the number off centre; these numbers are
    // nudged right.
    float dx = 0;
    // On a tile 194 wide the centre is 97, so 1 and 11 sit at 117 and 21 and 31 at 109.5.
    if (number == 1 || number == 11) {
      dx = 20;
    } else if (number == 21 || number == 31) {
      dx = 12.5f;
    }
    label->setPositionX(getContentSize().width * 0.5f + dx);
    // The light tile colour needs dark text.
    label->setTextColor(number % 12 == 10 ? eng::Color4B{110, 67, 49, 255} : eng::Color4B{255, 255, 255, 255});
  }
  if (isTool) {
    if (label) label->setVisible(false);
    boardart::showPicture(img, greyed ? kGreyToolPicture : kToolPicture);
    // A white tint leaves the tool picture in its own colours; without it the number colour set
    // above would tint it.
    if (img) img->setColor({255, 255, 255});
  } else {
    if (label) label->setVisible(true);
    boardart::showPicture(img, kTilePicture);
    if (img) img->setColor(greyed ? eng::Color3B{120, 120, 120} : colour);
  }
  if (mergeOverlay) mergeOverlay->setVisible(mergeMark);
  if (border) border->setVisible(false);
}

// Runs on each frame, so hammerBlinking guards against stacking a second blink on the one in
// progress.
void Hexagon::chuiziAction() {
  if (!hammerIcon) return;
  if (!hammerMode) {
    if (hammerIcon->isVisible()) {
      // A blink cut short would leave the icon half faded for the next time.
      hammerIcon->setVisible(false);
      hammerIcon->stopActionByTag(kBlinkTag);
      hammerIcon->setOpacity(255);
      // The stopped sequence never reaches its closing callback, so the flag is cleared here. Left
      // set, it would keep the icon from blinking the next time.
      hammerBlinking = false;
    }
    return;
  }
  hammerIcon->setVisible(true);
  if (!hammerBlinking) {
    hammerBlinking = true;
    chuiziFadeAction();
  }
}

// Plays a single blink of 1 s, 0.5 s out and 0.5 s in. The repetition comes from the callback: it
// clears hammerBlinking, and the next update() finds the flag down and starts another blink.
void Hexagon::chuiziFadeAction() {
  if (!hammerIcon) return;
  if (!hammerIcon->isVisible()) {
    hammerIcon->stopAllActions();
    return;
  }
  auto* blink = eng::Sequence::create({eng::FadeOut::create(0.5f), eng::FadeIn::create(0.5f),
                                       eng::CallFunc::create([this] { hammerBlinking = false; })});
  blink->setTag(kBlinkTag);
  hammerIcon->runAction(blink);
}

void Hexagon::dumpFields(nlohmann::json& out) const {
  out["game"] = {{"i", i},
                 {"j", j},
                 {"number", number},
                 {"isTool", isTool},
                 {"mergeMark", mergeMark},
                 {"hammerMode", hammerMode},
                 {"hammerHit", hammerHit},
                 {"greyed", greyed}};
}
