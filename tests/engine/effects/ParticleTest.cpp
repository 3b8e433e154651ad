/*
 * Checks the plist parser and the particle system built on it, from text to draw list. The parser
 * tests feed strings straight to parsePlist. The others write a plist and a picture to disk, load
 * a system through create and step it by hand with update or, where removal from a scene matters,
 * through the director's main loop. Expected counts come from rate times elapsed time, limited by
 * pool size, lifespan and duration. Failures are judged by an empty result plus a fragment of the
 * message, found in the error string for the parser and in the fixture's log for the system.
 */
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "../render/RenderFixture.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"

namespace eng::test {
namespace {

// A plist of the given dict entries ("<key>..</key><real>..</real>...").
std::string plist(const std::string& entries) {
  // The entries land between the dict tags unescaped, so a caller can pass broken or unsupported
  // elements and still get a well-formed frame around them.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         entries + "</dict>\n</plist>\n";
}

// Numbers go through std::to_string, which writes six decimals: a life of 0.25 becomes "0.250000"
// and a duration of -1 becomes "-1.000000". Speed and angle vary from particle to particle, so
// tests using this text may check counts and colours but not exact positions.
std::string emitter(int max, double rate, double life, double duration, bool additive = true) {
  return plist("<key>maxParticles</key><integer>" + std::to_string(max) +
               "</integer>\n"
               "<key>emissionRate</key><real>" +
               std::to_string(rate) + "</real>\n<key>particleLifespan</key><real>" + std::to_string(life) +
               "</real>\n<key>duration</key><real>" + std::to_string(duration) +
               "</real>\n"
               "<key>startParticleSize</key><real>8</real>\n"
               "<key>speed</key><real>100</real><key>speedVariance</key><real>20</real>\n"
               "<key>angle</key><real>90</real><key>angleVariance</key><real>360</real>\n"
               "<key>textureFileName</key><string>spark.png</string>\n"
               "<key>blendAdditive</key>" +
               std::string(additive ? "<true/>" : "<false/>") + "\n");
}

class ParticleTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The emitter texts name just "spark.png"; it is written into the same folder as the plist
    // because that is where the loader finds it.
    writeSolidPng("fx/spark.png", 8, 8, {255, 255, 255, 255});
    // A fixed seed makes any std::rand sequence repeat from run to run, whichever tests ran
    // before.
    std::srand(7);
  }
  // Each call overwrites the same file, so a test can build several systems from different texts.
  // The result of create is passed on unchecked: the damaged-file test relies on getting null
  // here.
  ParticleSystem* make(const std::string& text) {
    writeText("fx/p.plist", text);
    return ParticleSystem::create("fx/p.plist");
  }
};

TEST(PlistTest, ReadsTheSubsetOfValues) {
  // Covers each accepted value form once: a signed exponent, blanks around a number, named
  // entities, decimal and hexadecimal character references (65 is A, hex 42 is B), both booleans
  // and a self-closed string. Comments sit both before the plist and between entries.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<plist version=\"1.0\"><dict>\n"
      "  <key>a</key><real>-1.5e1</real>\n"
      "  <key>b</key><integer> 42 </integer>\n"
      "  <key>c</key><string>x &amp; &lt;y&gt; &#65;&#x42;</string>\n"
      "  <!-- a comment between entries -->\n"
      "  <key>d</key><true/>\n"
      "  <key>e</key><false/>\n"
      "  <key>f</key><string/>\n"
      "</dict></plist>\n";
  std::string error;
  auto d = parsePlist(text, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(std::get<double>(d->at("a")), -15);
  // An integer element is stored as a double too, so code reading numbers needs to handle one type
  // only.
  EXPECT_EQ(std::get<double>(d->at("b")), 42);
  EXPECT_EQ(std::get<std::string>(d->at("c")), "x & <y> AB");
  EXPECT_EQ(std::get<bool>(d->at("d")), true);
  EXPECT_EQ(std::get<bool>(d->at("e")), false);
  EXPECT_EQ(std::get<std::string>(d->at("f")), "");
}

// Every refusal must return nothing and give a message that starts with a line position. The table
// holds only a fragment of each message, so wording around it may change freely.
TEST(PlistTest, RefusesWhatIsNotTheSubsetWithItsLine) {
  struct Case {
    const char* what;
    std::string text;
    const char* errorPart;
  };
  // Two rows depend on lengths. "truncated" keeps 80 characters, which ends inside the DOCTYPE
  // line, after the 39 of the first line. "NUL byte" passes its size, 7 + 1 + 8 = 16, because a
  // string built from the bare literal would stop at the zero byte.
  const Case cases[] = {
      {"empty", "", "expected an element"},
      {"not a plist", "<dict></dict>", "not a <plist>"},
      {"no dict", "<plist><array/></plist>", "does not hold a <dict>"},
      {"nested dict", plist("<key>a</key><dict></dict>\n"), "unsupported value <dict>"},
      {"array value", plist("<key>a</key><array></array>\n"), "unsupported value <array>"},
      {"value without key", plist("<real>1</real>\n"), "expected <key>"},
      {"repeated key", plist("<key>a</key><real>1</real><key>a</key><real>2</real>\n"), "appears twice"},
      {"bad real", plist("<key>a</key><real>1.2.3</real>\n"), "not a finite real"},
      {"nan", plist("<key>a</key><real>nan</real>\n"), "not a finite real"},
      {"real as integer", plist("<key>a</key><integer>1.5</integer>\n"), "not an integer"},
      {"huge integer", plist("<key>a</key><integer>99999999999999999999999</integer>\n"), "not an integer"},
      {"unknown entity", plist("<key>a</key><string>&nbsp;</string>\n"), "unknown entity"},
      {"bad reference", plist("<key>a</key><string>&#0;</string>\n"), "bad character reference"},
      {"unclosed value", plist("<key>a</key><real>1</integer>\n"), "expected </real>"},
      {"unclosed comment", "<plist><!-- <dict></dict></plist>", "comment without its end"},
      {"truncated", plist("<key>a</key><real>1</real>").substr(0, 80), "line"},
      {"trailing text", plist("") + "junk", "text after </plist>"},
      {"NUL byte", std::string("<plist>\0</plist>", 16), "NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(parsePlist(c.text, &error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test.
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

TEST_F(ParticleTest, ReadsTheEmitterSettings) {
  ParticleSystem* ps =
      make(plist("<key>maxParticles</key><integer>50</integer><key>duration</key><real>-1</real>"
                 "<key>particleLifespan</key><real>2</real><key>particleLifespanVariance</key><real>0.5</real>"
                 "<key>gravityx</key><real>1</real><key>gravityy</key><real>-300</real>"
                 "<key>startParticleSize</key><real>30</real><key>finishParticleSize</key><real>4</real>"
                 "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
                 "<key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>1</real>"
                 "<key>finishColorAlpha</key><real>0</real><key>sourcePositionVariancex</key><real>12</real>"
                 "<key>textureFileName</key><string>spark.png</string><key>blendFuncSource</key><integer>770</integer>"
                 "<key>blendFuncDestination</key><integer>1</integer>"));
  ASSERT_NE(ps, nullptr);
  const ParticleConfig& c = ps->getConfig();
  EXPECT_EQ(c.maxParticles, 50);
  // A duration of -1 is kept as it is and stands for an emitter without an end.
  EXPECT_EQ(c.duration, -1);
  // Without an emission rate: as many per second as keep the pool full.
  EXPECT_FLOAT_EQ(c.emissionRate, 25);
  EXPECT_FLOAT_EQ(c.gravity.y, -300);
  EXPECT_FLOAT_EQ(c.endSize, 4);
  EXPECT_FLOAT_EQ(c.startColor[1], 0.5f);
  EXPECT_FLOAT_EQ(c.positionVar.x, 12);
  // Source 770 with destination 1 must be recognised as additive blending, the same outcome the
  // blendAdditive key gives in the other tests.
  EXPECT_TRUE(c.additive);
  ASSERT_NE(ps->getTexture(), nullptr);
  // The key is the full path, with the plist's folder put before the bare name from the file.
  EXPECT_EQ(ps->getTexture()->key(), root_ + "fx/spark.png");
  EXPECT_TRUE(ps->isActive());
  EXPECT_STREQ(ps->typeName(), "ParticleSystem");
}

TEST_F(ParticleTest, EmitsAtItsRateUpToItsPool) {
  struct Case {
    const char* what;
    int max;
    double rate, life, duration;
    float step;
    int steps;
    std::size_t want;
  };
  // Without a limit the count is rate x step x steps: 10 x 0.1 x 10 = 10. The pool row would like
  // 100 new particles per step but holds 5. The duration row emits for 0.5 s, giving 5, and its
  // long lifespan keeps those alive through the other 1.5 s. Fractions of a particle must carry
  // over between steps without a rounding loss, or the 1/60 s row would miss its 60.
  const Case cases[] = {
      {"ten a second for one second", 100, 10, 100, -1, 0.1f, 10, 10},
      {"sixty frames at 60 a second", 100, 60, 100, -1, 1.0f / 60, 60, 60},
      {"the pool caps the count", 5, 1000, 100, -1, 0.1f, 10, 5},
      // Each lives 0.25 s: only those of the last three frames are left.
      {"dead particles leave", 100, 10, 0.25, -1, 0.1f, 20, 3},
      {"duration stops emission", 100, 10, 100, 0.5, 0.1f, 20, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = make(emitter(c.max, c.rate, c.life, c.duration));
    ASSERT_NE(ps, nullptr);
    for (int i = 0; i < c.steps; ++i) ps->update(c.step);
    EXPECT_EQ(ps->getParticleCount(), c.want);
    // Holds for the whole table because the one row with a finite duration runs for 2 s, well past
    // its 0.5 s. A new finite row has to outlast its duration as well.
    EXPECT_EQ(ps->isActive(), c.duration < 0);
  }
}

TEST_F(ParticleTest, StopAndResetSystem) {
  ParticleSystem* ps = make(emitter(100, 10, 100, -1));
  ASSERT_NE(ps, nullptr);
  ps->update(0.5f);
  EXPECT_EQ(ps->getParticleCount(), 5u);
  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  // Stopping ends emission only. The 5 particles from the first half second live for 100 s, so
  // they must survive this step with none added.
  ps->update(0.5f);
  EXPECT_EQ(ps->getParticleCount(), 5u);
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->getParticleCount(), 0u);
  ps->update(0.3f);
  // 0.3 s at 10 a second gives 3, counted from zero again, so nothing of the earlier run remains.
  EXPECT_EQ(ps->getParticleCount(), 3u);
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfOnlyWhenAsked) {
  Scene* scene = Scene::create();
  Director::instance().runWithScene(scene);
  // Emission lasts 0.25 s and a particle 0.2 s, so a system is finished after about 0.45 s. The
  // first eleven frames cover at most 0.18 s, when both must still be present; the next sixty
  // bring the total to about 1.18 s, when only the one that asked for removal may be gone.
  ParticleSystem* keep = make(emitter(20, 40, 0.2, 0.25));
  ParticleSystem* gone = make(emitter(20, 40, 0.2, 0.25));
  ASSERT_TRUE(keep && gone);
  gone->setAutoRemoveOnFinish(true);
  scene->addChild(keep);
  scene->addChild(gone);
  Director::instance().mainLoop(1.0f / 60);
  for (int i = 0; i < 10; ++i) Director::instance().mainLoop(1.0f / 60);
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  EXPECT_GT(gone->getParticleCount(), 0u);
  for (int i = 0; i < 60; ++i) Director::instance().mainLoop(1.0f / 60);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  // Identity matters as well as the count: removing the wrong child would also leave one.
  EXPECT_EQ(scene->getChildren().at(0), keep);
  EXPECT_EQ(keep->getParticleCount(), 0u);
  EXPECT_FALSE(keep->isActive());
}

TEST_F(ParticleTest, DrawsOneTintedQuadPerParticle) {
  for (bool additive : {true, false}) {
    SCOPED_TRACE(additive ? "additive" : "normal");
    ParticleSystem* ps = make(emitter(100, 10, 100, -1, additive));
    ASSERT_NE(ps, nullptr);
    // Gives 0.4 x 10 = 4 particles, which share one texture and blend mode and so must fit in a
    // single draw command of 8 triangles.
    ps->update(0.4f);
    ps->setColor({255, 0, 0});
    Renderer list;
    ps->visit(list, Affine{}, DrawState{});
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].additive, additive);
    EXPECT_EQ(list.commands()[0].texture, ps->getTexture());
    EXPECT_EQ(list.triangleCount(), 2 * ps->getParticleCount());
    // The node's colour multiplies the particle's: zero green wipes that channel out, while full
    // red leaves it at 255.
    EXPECT_EQ(list.vertices()[0].color.g, 0);
    EXPECT_EQ(list.vertices()[0].color.r, 255);
  }
}

TEST_F(ParticleTest, DamagedFilesGiveNullAndALogLine) {
  // Holds the required numbers but no picture name, so a row that appends a name and one bad entry
  // fails for that entry alone.
  const std::string base =
      "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
      "<key>startParticleSize</key><real>4</real>";
  struct Case {
    const char* what;
    std::string text;
    const char* logPart;
  };
  // Some rows refuse input that is readable but unsupported: emitter type 1, and embedded picture
  // data even though a usable file name stands beside it. A duration of -3 is refused although -1
  // is accepted.
  const Case cases[] = {
      {"not XML", "hello", "line 1"},
      {"missing maxParticles",
       plist("<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>4</real>"
             "<key>textureFileName</key><string>spark.png</string>"),
       "missing \"maxParticles\""},
      {"missing picture name", plist(base), "missing \"textureFileName\""},
      {"picture missing", plist(base + "<key>textureFileName</key><string>none.png</string>"), "unavailable"},
      {"number as text",
       plist(base + "<key>speed</key><string>fast</string><key>textureFileName</key><string>spark.png</string>"),
       "\"speed\" is not a number"},
      {"colour beyond 1",
       plist(base + "<key>startColorRed</key><real>2</real><key>textureFileName</key><string>spark.png</string>"),
       "out of range"},
      {"too many particles",
       plist("<key>maxParticles</key><integer>100000</integer><key>particleLifespan</key><real>1</real>"
             "<key>startParticleSize</key><real>4</real><key>textureFileName</key><string>spark.png</string>"),
       "out of range"},
      {"bad duration",
       plist(base + "<key>duration</key><real>-3</real><key>textureFileName</key><string>spark.png</string>"),
       "\"duration\""},
      {"radial emitter",
       plist(base + "<key>emitterType</key><integer>1</integer><key>textureFileName</key><string>spark.png</string>"),
       "emitterType"},
      {"embedded picture",
       plist(base +
             "<key>textureImageData</key><string>H4sI</string><key>textureFileName</key><string>spark.png</string>"),
       "textureImageData"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a line logged by an earlier row could satisfy the check; "out of range" is
    // expected twice.
    log_.clear();
    EXPECT_EQ(make(c.text), nullptr);
    EXPECT_TRUE(logged(c.logPart)) << (log_.empty() ? std::string("(no log)") : log_.back());
  }
  log_.clear();
  EXPECT_EQ(ParticleSystem::create("fx/absent.plist"), nullptr);
  EXPECT_TRUE(logged("cannot read"));
}

}  // namespace
}  // namespace eng::test
