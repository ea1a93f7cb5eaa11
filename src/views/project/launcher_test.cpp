// The launcher card: what it shows for a list of recent projects, what its
// clicks and keys answer, and where its columns go.
#include "views/project/launcher.h"

#include <algorithm>
#include <optional>

#include "i18n/i18n.h"
#include "keys/keys.h"
#include "theme/theme.h"
#include "ui/test_util.h"
#include "views/setup/credits.h"

namespace views {
namespace {

constexpr rl::Rectangle kArea{0, 0, 1280, 770};

TEST(LauncherLayout, CardAndColumns) {
  struct Case {
    rl::Rectangle area, card;
  } cases[] = {
      {{0, 0, 1280, 770}, {110, 40, 1060, 690}},
      {{0, 0, 1600, 1000}, {270, 116, 1060, 768}},
      // A window smaller than the card plus 80 shrinks the card with it.
      {{0, 0, 900, 600}, {40, 40, 820, 520}},
      {{10, 20, 60, 50}, {40, 45, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ui::testing::SameRect(launcherCard(c.area), c.card)) << c.area.width << "x" << c.area.height;
  }
  const auto [l, r] = launcherColumns({110, 40, 1060, 690});
  EXPECT_TRUE(ui::testing::SameRect(l, {122, 52, 330, 666}));
  EXPECT_TRUE(ui::testing::SameRect(r, {464, 52, 694, 666}));
}

TEST(LauncherLayout, IdentityRowsFollowOneAnother) {
  theme::SetDefaults();
  const rl::Rectangle col{122, 13, 330, 744};
  const identityLayout l = layoutIdentity(col);
  // The logo is 62 % of the stack's width, centred, as tall as that width
  // over the logo's aspect.
  EXPECT_NEAR(l.logo.width, 0.62f * (330 - 2 * theme::Pad), 0.01f);
  EXPECT_NEAR(l.logo.height, l.logo.width / 0.8976157f, 0.01f);
  EXPECT_NEAR(l.logo.x + l.logo.width / 2, col.x + col.width / 2, 0.01f);
  EXPECT_FLOAT_EQ(l.version.y, l.logo.y + l.logo.height + theme::Gap + theme::GapSection);
  EXPECT_FLOAT_EQ(l.tagline.y, l.version.y + theme::RowH + theme::Gap + theme::GapRow);
  EXPECT_LT(l.link.y, l.creditsRule.y);
  EXPECT_FLOAT_EQ(l.credits[0].y, l.creditsRule.y + theme::RowH + theme::Gap);
  EXPECT_LT(l.credits[2].y + l.credits[2].height, l.lang.y) << "the language button stays below the credits";
  EXPECT_FLOAT_EQ(l.lang.x, col.x);
  EXPECT_FLOAT_EQ(l.lang.y + l.lang.height, col.y + col.height);
}

TEST(LauncherLayout, CreditsNameWhatTheBuildStandsOn) {
  const auto lines = launcherCredits();
  const char* works[] = {"GLFW", "FreeType", "Commit Mono"};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(works[i], 0), 0u) << lines[i];
    std::string low(lines[i]);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(low.find("raylib"), std::string::npos) << lines[i];
  }
  EXPECT_NE(lines[0].find("zlib/libpng"), std::string::npos);
  EXPECT_NE(lines[2].find("SIL Open Font License 1.1"), std::string::npos);
}

TEST(LauncherLayout, ReachableIsTheFirstEntryOfThatFolder) {
  const std::vector<RecentEntry> r = {{"/a", "A", false}, {"/b", "B", true}, {"/a", "A2", true}};
  EXPECT_FALSE(launcherReachable(r, "/a"));
  EXPECT_TRUE(launcherReachable(r, "/b"));
  EXPECT_FALSE(launcherReachable(r, "/c"));
}

class LauncherTest : public ui::testing::KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    l.Open(false);
  }
  LauncherAction Run(const input::Frame& in, bool canOpen = true) {
    LauncherAction a;
    rl::ClearRecordedCalls();
    Frame(in, [&] { a = l.Draw(ctx, recents, kArea, canOpen); });
    texts.clear();
    for (const rl::Call& c : rl::RecordedCalls())
      if (c.kind == rl::CallKind::Text) texts.push_back(c);
    return a;
  }
  bool Shows(std::string_view s) const {
    return std::any_of(texts.begin(), texts.end(), [&](const rl::Call& c) { return c.text == s; });
  }
  // A point on the text s as drawn in the last frame.
  std::optional<rl::Vector2> On(std::string_view s) const {
    for (const rl::Call& c : texts)
      if (c.text == s) return rl::Vector2{c.rec.x + 3, c.rec.y + 5};
    return std::nullopt;
  }
  // Clicks the text s as the last frame drew it (press, then release).
  LauncherAction Click(std::string_view s, bool canOpen = true) {
    const std::optional<rl::Vector2> p = On(s);
    EXPECT_TRUE(p) << "no " << s << " on the card";
    if (!p) return {};
    Run(At(p->x, p->y), canOpen);
    Run(Press(p->x, p->y), canOpen);
    rl::SetClock(clock += 0.05);
    return Run(Release(p->x, p->y), canOpen);
  }
  Launcher l;
  std::vector<RecentEntry> recents;
  std::vector<rl::Call> texts;
  double clock = 100;
};

TEST_F(LauncherTest, WhatTheCardShowsForTheRecents) {
  struct Case {
    const char* name;
    std::vector<RecentEntry> recents;
    bool continueRow, hint, missing;
    std::string status;
  } cases[] = {
      {"none", {}, false, true, false, "Esc to skip"},
      {"newest reachable", {{"/p/alpha", "Alpha", true}}, true, false, false, "1 recent project - Esc to skip"},
      {"newest missing",
       {{"/p/gone", "Gone", false}, {"/p/beta", "Beta", true}},
       false,
       false,
       true,
       "2 recent projects - Esc to skip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recents = c.recents;
    Run(At(0, 0));
    const bool cont = std::any_of(texts.begin(), texts.end(),
                                  [](const rl::Call& t) { return t.text.rfind("Continue \"", 0) == 0; });
    EXPECT_EQ(cont, c.continueRow);
    EXPECT_EQ(Shows("no projects yet — New project starts one, Browse... finds one"), c.hint);
    EXPECT_EQ(Shows("(missing)"), c.missing);
    EXPECT_TRUE(Shows(c.status));
    for (const char* s : {"OPEN A PROJECT", "VERSION", "0.11.0", "CREDITS", "Skip", "Browse...", "New project"})
      EXPECT_TRUE(Shows(s)) << s;
    // Nothing reachable is selected: Open is disabled.
    EXPECT_TRUE(Shows("Open"));
    EXPECT_TRUE(Click("Open").Open.empty());
  }
}

// The list's rows are kept from frame to frame; a language switch remakes
// them, and the kept status line follows the count.
TEST_F(LauncherTest, KeptTextsFollowTheLanguageAndTheCount) {
  recents = {{"/p/gone", "Gone", false}, {"/p/beta", "Beta", true}};
  Run(At(0, 0));
  EXPECT_TRUE(Shows("(missing)"));
  i18n::Set("de");
  Run(At(0, 0));
  EXPECT_TRUE(Shows("(fehlt)"));
  EXPECT_FALSE(Shows("(missing)"));
  i18n::Set("en");
  Run(At(0, 0));
  EXPECT_TRUE(Shows("(missing)"));
  EXPECT_TRUE(Shows("2 recent projects - Esc to skip"));
  recents.push_back({"/p/gamma", "Gamma", true});
  Run(At(0, 0));
  EXPECT_TRUE(Shows("3 recent projects - Esc to skip"));
}

TEST_F(LauncherTest, ContinueOpensTheNewestProject) {
  recents = {{"/p/alpha", "Al \"x\"", true}, {"/p/beta", "Beta", true}};
  Run(At(0, 0));
  EXPECT_TRUE(Shows("/p/alpha"));
  EXPECT_EQ(Click("Continue \"Al \\\"x\\\"\"").Open, "/p/alpha");
}

TEST_F(LauncherTest, SelectingAndOpeningRows) {
  recents = {{"/p/gone", "Gone", false}, {"/p/alpha", "Alpha", true}, {"/p/beta", "Beta", true}};
  Run(At(0, 0));
  // A missing row: selected, but Open stays disabled and a second click
  // opens nothing.
  EXPECT_TRUE(Click("Gone").Open.empty());
  EXPECT_EQ(l.Selected(), "/p/gone");
  EXPECT_TRUE(Click("Gone").Open.empty());
  EXPECT_TRUE(Click("Open").Open.empty());
  // A reachable row names Open after its folder; clicking another row only
  // moves the selection; clicking the selected row again opens it.
  EXPECT_TRUE(Click("Alpha").Open.empty());
  EXPECT_TRUE(Shows("Open alpha"));
  EXPECT_TRUE(Click("Beta").Open.empty());
  EXPECT_EQ(l.Selected(), "/p/beta");
  rl::SetClock(clock += 1);
  EXPECT_EQ(Click("Beta").Open, "/p/beta");
  EXPECT_EQ(Click("Open beta").Open, "/p/beta");
}

TEST_F(LauncherTest, FooterAnswers) {
  EXPECT_TRUE(Run(At(0, 0)).Dismiss == false);
  EXPECT_TRUE(Click("Browse...").Browse);
  EXPECT_TRUE(Click("New project").NewProject);
  EXPECT_FALSE(l.DontShow());
  Click("don't show this at startup");
  EXPECT_TRUE(l.DontShow());
  EXPECT_TRUE(Click("Skip").Dismiss);
  // Opening again keeps what it is given and clears the selection.
  l.Open(false);
  EXPECT_FALSE(l.DontShow());
  EXPECT_TRUE(l.Selected().empty());
}

TEST_F(LauncherTest, TheHomeLinkNeedsAnOpener) {
  Run(At(0, 0), false);
  EXPECT_FALSE(Click(kHomeURL, false).OpenHome) << "disabled without a web-page opener";
  EXPECT_TRUE(Click(kHomeURL, true).OpenHome);
}

TEST_F(LauncherTest, LanguageButtonAsksForTheMenuAtItself) {
  Run(At(0, 0));
  const identityLayout idl = layoutIdentity(launcherColumns(launcherCard(kArea)).first);
  const float x = idl.lang.x + 5, y = idl.lang.y + 5;
  Run(At(x, y));
  Run(Press(x, y));
  const LauncherAction a = Run(Release(x, y));
  EXPECT_TRUE(a.OpenLangMenu);
  EXPECT_TRUE(ui::testing::SameRect(a.LangMenuAt, idl.lang));
}

// Enter and the keypad's Enter do what the primary button does: open the
// project picked in the list; else continue the newest project when it can
// be opened ("Continue" is then the primary button, not New project); else
// start a new one. Escape in the same frame only skips.
TEST_F(LauncherTest, TheAcceptKeysPressThePrimaryButton) {
  const std::vector<RecentEntry> newestHere = {{"/p/alpha", "Alpha", true}, {"/p/gone", "Gone", false},
                                               {"/p/beta", "Beta", true}};
  const std::vector<RecentEntry> newestGone = {{"/p/gone", "Gone", false}, {"/p/alpha", "Alpha", true}};
  struct Case {
    const char* name;
    std::vector<RecentEntry> recents;
    const char* pick;     // the row clicked first, if any
    const char* primary;  // the one button drawn as the primary one
    std::string open;     // what Enter opens; empty: it starts a new project
  };
  const Case cases[] = {
      {"no recent projects", {}, nullptr, "New project", ""},
      {"the newest missing", newestGone, nullptr, "New project", ""},
      {"the newest missing, a missing row picked", newestGone, "Gone", "New project", ""},
      {"the newest project offered", newestHere, nullptr, "Continue \"Alpha\"", "/p/alpha"},
      {"offered, a missing row picked", newestHere, "Gone", "Continue \"Alpha\"", "/p/alpha"},
      {"offered, another project picked", newestHere, "Beta", "Open beta", "/p/beta"},
      {"the newest project picked", newestHere, "Alpha", "Open alpha", "/p/alpha"},
  };
  const rl::Color primaryInk = theme::ButtonPrimaryControl(theme::State::Rest).Glyph;
  ASSERT_NE(primaryInk, theme::ButtonControl(theme::State::Rest).Glyph) << "the primary button shows as one";
  for (const Case& c : cases) {
    for (keys::Key k : {keys::KeyEnter, keys::KeyKpEnter}) {
      SCOPED_TRACE(std::string(c.name) + (k == keys::KeyEnter ? ", Enter" : ", keypad Enter"));
      recents = c.recents;
      l.Open(false);
      Run(At(0, 0));
      if (c.pick) Click(c.pick);
      Run(At(0, 0));
      std::vector<std::string> primaries;
      for (const char* b : {"New project", "Browse...", "Skip", "Open", "Open alpha", "Open beta",
                            "Continue \"Alpha\""})
        for (const rl::Call& t : texts)
          if (t.text == b && t.color == primaryInk) primaries.push_back(b);
      EXPECT_EQ(primaries, std::vector<std::string>{c.primary});
      input::Frame enter = At(0, 0);
      enter.Pressed.Add(k);
      LauncherAction a = Run(enter);
      EXPECT_EQ(a.Open, c.open);
      EXPECT_EQ(a.NewProject, c.open.empty());
      input::Frame both = enter;
      both.Pressed.Add(keys::KeyEscape);
      a = Run(both);
      EXPECT_TRUE(a.Dismiss);
      EXPECT_TRUE(a.Open.empty());
      EXPECT_FALSE(a.NewProject);
      ctx.BeginWith(enter);
      ctx.SetFrameLock("langmenu");
      a = l.Draw(ctx, recents, kArea, true);
      ctx.End();
      EXPECT_TRUE(a.Open.empty() && !a.NewProject) << "the language menu over the card takes Enter";
    }
  }
}

TEST_F(LauncherTest, EscapeSkipsUnlessAnotherOverlayHasTheFrame) {
  input::Frame esc = At(0, 0);
  esc.Pressed.Add(keys::KeyEscape);
  EXPECT_TRUE(Run(esc).Dismiss);
  LauncherAction a;
  ctx.BeginWith(esc);
  ctx.SetFrameLock("langmenu");
  a = l.Draw(ctx, recents, kArea, true);
  ctx.End();
  EXPECT_FALSE(a.Dismiss) << "the language menu over the card takes Escape";
  l.Close();
  EXPECT_FALSE(Run(esc).Dismiss) << "a closed launcher answers nothing";
  EXPECT_TRUE(texts.empty());
}

}  // namespace
}  // namespace views
