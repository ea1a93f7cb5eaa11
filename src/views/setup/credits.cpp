/*
 * Builds the credits page as two cards in one scrolling body: the application card with the
 * stacked logo and the home link, then a component card with an intro, a bounded list of the
 * linked libraries and a closing note. The list's box height comes from creditsListLayout, which
 * adds creditsRowH over kCredits and caps the total; when capped, the entries are measured again
 * at a narrower width so the scroll bar gets a lane of its own. One CreditsState carries both
 * scroll offsets, the page's and the list's, so separate panes keep separate positions.
 */
#include "views/setup/credits.h"

#include <algorithm>
#include <string>

#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/brand.h"
#include "ui/card.h"
#include "ui/chips.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/text.h"

namespace views {

namespace {

// Cap on the component list's box; content taller than this scrolls inside the box.
constexpr float kListMaxH = 448;
// One text line: the head line of an entry and each wrapped line of its description, so an entry
// whose description fits on one line is 32 high.
constexpr float kLineH = 16;

constexpr Credit kCredits[] = {
    {"GLFW", "the window, the OpenGL context and the keyboard, mouse and clipboard", "zlib/libpng", "libglfw"},
    {"libepoxy", "finding the OpenGL functions the drawing uses", "MIT", "libepoxy"},
    {"FreeType", "reading the machine's fonts, and rasterising a glyph for the stamp", "FreeType License (FTL)",
     "libfreetype"},
    {"libpng", "reading and writing PNG pictures", "PNG Reference Library License version 2", "libpng16"},
    {"libjpeg-turbo", "reading JPEG pictures", "IJG, BSD-3-Clause and zlib", "libjpeg"},
    {"GIFLIB", "reading and writing GIF pictures and animations", "MIT", "libgif"},
    {"utf8proc", "Unicode case and normalisation, for names and searches", "MIT", "libutf8proc"},
    {"{fmt}", "formatting numbers and texts", "MIT", "libfmt"},
    {"nlohmann/json", "reading and writing the JSON of settings, themes and projects", "MIT", ""},
    {"OpenSSL", "the hashes that name stored files", "Apache License 2.0", "libcrypto"},
    {"Commit Mono", "every piece of text in the interface, in two weights", "SIL Open Font License 1.1", ""},
};

float logoAir() { return 2 * theme::GapSection; }

void drawCredit(const Credit& c, rl::Rectangle r) {
  // The head line is one line high, clipped when the row itself is shorter.
  const rl::Rectangle head{r.x, r.y, r.width, std::min(kLineH, r.height)};
  // The name flush left, the licence flush right, the gap between them.
  ui::TextAt(head.x, head.y, c.name, theme::TextLabelBright());
  // The licence is measured at size 13 so that its right edge lands on the row's right edge.
  const float licW = ui::TextWidthAt(13, c.licence);
  ui::TextAt(head.x + head.width - licW, head.y, c.licence, theme::TextMuted());
  // The description fills the rest of the row; this matches creditsRowH only when r's height came
  // from it at the same width.
  ui::Block({r.x, r.y + head.height, r.width, r.height - head.height}, c.what, theme::TextNote());
}

void drawCreditList(rl::Rectangle r) {
  float y = r.y;
  bool first = true;
  for (const Credit& c : kCredits) {
    // GapRow goes between neighbours but not before the first entry, matching the n - 1 gaps that
    // creditsListContentH counts.
    if (!first) y += theme::GapRow;
    first = false;
    // Measured at the width the list passes in, which is entryW while the list scrolls.
    const float h = creditsRowH(c, r.width);
    drawCredit(c, {r.x, y, r.width, h});
    y += h;
  }
}

// The closing note of the component card.
std::string_view creditsClosing() {
  return i18n::TV(
      "These are the libraries the program is linked with. Each one's licence text comes with its Debian "
      "package, in its copyright file.");
}

void drawCreditsApp(ui::Context& ctx, std::string_view id, ui::Stack& st, bool canOpen, CreditsAction& act) {
  ui::Section s = ui::NewSection(kCreditsTitle);
  s.Gap(logoAir());
  s.Row(2.2f * theme::TileSize, [](rl::Rectangle r) { ui::DrawStackedLogoIn(r); });
  s.Gap(logoAir());
  const std::string_view tip = i18n::TV("open the Vorlie page in your browser");
  // Empty when a browser opener exists; otherwise the link is drawn disabled and this text
  // explains why.
  const std::string_view why =
      canOpen ? std::string_view() : i18n::TV("this machine has no browser to open it with — the address is above, to type in");
  // The link's id is this pane's id plus ".home", so two panes with different ids never share link
  // state.
  const std::string_view linkID = ui::KeepFrameText(id, ".home");
  s.Row(kLineH, [&](rl::Rectangle r) {
    ui::LinkOpts o;
    o.Disabled = !canOpen;
    o.Why = why;
    o.Tip = tip;
    // The pane only reports the click; opening the page is left to the caller through
    // act.OpenHome.
    if (ctx.LinkOpts(linkID, r, kHomeURL, o)) act.OpenHome = true;
  });
  s.DrawIn(st);
}

void drawCreditsComponents(ui::Context& ctx, std::string_view id, ui::Stack& st, CreditsState& cs) {
  ui::Section s = ui::NewSection(i18n::TV("BUILT WITH"));
  const std::string_view intro = creditsIntro();
  const std::string_view closing = creditsClosing();
  s.RowFor([&](float w) { return ui::BlockH(intro, w); },
           [&](rl::Rectangle r) { ui::Block(r, intro, theme::TextNote()); });
  const std::string_view listID = ui::KeepFrameText(id, ".list");
  // The row takes the capped box height; the painter works out the plan again at the actual width
  // to get the height the list scrolls over.
  s.RowFor([](float w) { return creditsListLayout(w).boxH; },
           [&](rl::Rectangle r) {
             const creditsListPlan p = creditsListLayout(r.width);
             cs.list.Draw(ctx, listID, r, p.contentH, [&](rl::Rectangle c) { drawCreditList(c); });
           });
  s.RowFor([&](float w) { return ui::BlockH(closing, w); },
           [&](rl::Rectangle r) { ui::Block(r, closing, theme::TextNoteFaint()); });
  s.DrawIn(st);
}

}  // namespace

std::span<const Credit> credits() { return kCredits; }

std::string_view creditsIntro() {
  return i18n::TV(
      "These components keep their own licences, and this is how their authors' notices reach you — which every "
      "one of those licences requires. Their authors are not connected with this program and give no warranty "
      "for it.");
}

// The head line plus one line per wrapped description line; at 4000 wide every description fits on
// one line, which gives 16 + 16 = 32.
float creditsRowH(const Credit& c, float w) { return kLineH + kLineH * ui::BlockLines(c.what, w); }

float creditsListContentH(float w) {
  float h = 0;
  for (const Credit& c : kCredits) h += creditsRowH(c, w);
  // n entries have n - 1 gaps between them.
  return h + theme::GapRow * (std::size(kCredits) - 1);
}

creditsListPlan creditsListLayout(float w) {
  creditsListPlan p{0, creditsListContentH(w), w};
  p.boxH = std::min(p.contentH, kListMaxH);
  // Entries narrow by the scroll strip and are measured again, since narrower text can wrap onto
  // more lines; at w = 120 the box is 448 and entries are 120 - kScrollStrip wide.
  if (p.contentH > kListMaxH) {
    p.entryW = w - ui::kScrollStrip;
    p.contentH = creditsListContentH(p.entryW);
  }
  return p;
}

CreditsAction DrawCreditsPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, CreditsState& cs,
                              bool canOpen) {
  CreditsAction act;
  // The negated test also rejects a NaN size; such a pane draws nothing and asks for nothing.
  if (!(r.width > 0 && r.height > 0)) return act;
  ctx.Surface(r, [&] {
    // Begin opens a stack at the page's scroll offset; End must follow once both cards have been
    // laid down, to finish the scroll with the stack's final height.
    ui::Stack st = cs.scroll.Begin(r);
    drawCreditsApp(ctx, id, st, canOpen, act);
    st.Skip(theme::GapSection);
    drawCreditsComponents(ctx, id, st, cs);
    cs.scroll.End(ctx, id, st);
  });
  return act;
}

}  // namespace views
