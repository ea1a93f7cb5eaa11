/*
 * Shows every keyboard shortcut grouped by context, plus a fixed set of mouse gestures, under a
 * filter field, and lets a row be rebound by pressing new keys. buildKeysModel turns a keys::Map
 * into rows with clash partners, changed flags and lower-cased search texts. DrawKeysPane draws
 * the filter and the capture prompts above a scrolling body of rows and returns one KeysAction for
 * the caller to apply. KeysState carries a capture across frames: StartCapture enters Capture;
 * captured then binds, cancels, or moves to Offer when the chord already fires other actions, and
 * takeOffer or settle closes the offer. BeginFrame runs each frame before drawing, so a pane that
 * stops being drawn drops a pending capture.
 */
#include "views/setup/keyspane.h"

#include <algorithm>
#include <map>

#include "base/textcase.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/keyroles.h"
#include "ui/scratch.h"
#include "ui/section.h"
#include "ui/text.h"

namespace views {

namespace {

// Width of each of the two icon buttons to the right of a row's chord box.
constexpr float kIconW = 26;
// The chord box never gets narrower than this, so short chords line up in one column.
constexpr float kLegendMinW = 150;
constexpr float kHeadingGap = 6;
constexpr int kUnbindIcon = 65, kResetIcon = 56;

// Appends parts to the pane id, so each row's controls get ids that are distinct per pane and per
// action.
struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
  idOf(std::string_view id, std::string_view part, std::string_view more) { Add(id).Add(part).Add(more); }
};

float legendW(const keys::Segs& segs) { return std::max(kLegendMinW, ui::KeyHintSegsW(segs) + theme::Pad); }

void nameAt(rl::Rectangle r, std::string_view name) {
  // TextSlack centres the text vertically; the name is ellipsised to leave Pad free at its right,
  // and a negative width is clamped to zero.
  ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), ui::Ellipsize(name, std::max(0.0f, r.width - theme::Pad)), 13,
                 theme::Fg);
}

void drawKeyRow(ui::Context& ctx, std::string_view id, rl::Rectangle r, const KeyRow& row, KeysState& st,
                KeysAction& act) {
  const idOf rid(id, ".row.", row.Action);
  const float lw = legendW(row.Legend);
  const float right = r.x + r.width;
  // The box sits just left of the two icons at the right edge; when the row is too narrow it is
  // pinned at r.x, and the name then gets no room.
  const rl::Rectangle box{std::max(r.x, right - 2 * kIconW - lw), r.y, lw, r.height};
  nameAt({r.x, r.y, box.x - r.x, r.height}, row.Name);

  const idOf take(rid, ".take");
  // StartCapture settles first, so clicking another row drops any capture or offer already in
  // progress.
  if (ctx.Clicked(take, box)) st.StartCapture(row.Action);
  const bool mine = st.Capturing() && st.target == row.Action;
  // Yellow while this row is capturing, orange when it clashes with another action, green
  // otherwise.
  const rl::Color c = mine ? theme::Yellow : !row.Clash.empty() ? theme::Orange : theme::Green;
  ui::FillR(box, theme::shape.RadiusControl, ctx.Hot(take) ? theme::Raised : theme::Panel);
  ui::StrokeR(box, theme::shape.RadiusControl, theme::shape.BorderW, mine ? theme::Yellow : theme::Divider);
  const rl::Rectangle in{box.x + theme::Pad / 2, box.y, box.width - theme::Pad, box.height};
  if (row.Chord.None()) {
    ui::TextAtSize(in.x + 2, in.y + ui::TextSlack(in.height), i18n::TV("unbound"), 13, theme::Dim);
  } else {
    ui::KeyHintSegsIn(in, row.Legend, c);
  }
  // A clash tooltip is shown in place of the reserved-key warning; KeptText keeps the formatted
  // text, keyed on ClashName.
  if (!row.Clash.empty()) {
    ctx.Tooltip(take, ui::KeptText([&row] { return i18n::Tf("also fires %s — rebind one of them", row.ClashName); },
                                   row.ClashName));
  } else if (row.MaybeReserved) {
    ctx.Tooltip(take, i18n::TV("your system may reserve this key combination"));
  }

  ui::IconOpts un;
  un.Disabled = row.Chord.None();
  un.Tip = un.Disabled ? std::string_view{} : i18n::TV("remove this shortcut");
  un.Why = un.Disabled ? i18n::TV("there is no shortcut to remove") : std::string_view{};
  if (ctx.IconActionOpts(idOf(rid, ".unbind"), {box.x + box.width, r.y, kIconW, r.height}, kUnbindIcon, un)) {
    // An unbind is sent as a Bind on this action with no chord set; act is cleared first, so the
    // control clicked last in a frame decides the action.
    act = {};
    act.Bind = true;
    act.On = row.Action;
  }
  ui::IconOpts re;
  // Reset is enabled only when the binding differs from the shipped default, or the action has no
  // default at all.
  re.Disabled = !row.Changed;
  re.Tip = re.Disabled ? std::string_view{} : i18n::TV("put this shortcut back");
  re.Why = re.Disabled ? i18n::TV("this is the shipped shortcut") : std::string_view{};
  if (ctx.IconActionOpts(idOf(rid, ".reset"), {box.x + box.width + kIconW, r.y, kIconW, r.height}, kResetIcon, re)) {
    act = {};
    act.Reset = row.Action;
  }
}

void drawRoleRow(rl::Rectangle r, const RoleRow& row) {
  // Kept, so the translated word is not joined again on every frame.
  const std::string_view orWord = ui::KeptText([] { return " " + i18n::T("or") + " "; });
  float w = ui::KeyHintSegsW(row.Primary);
  if (!row.Alt.empty()) w += ui::TextWidthAt(13, orWord) + ui::KeyHintSegsW(row.Alt);
  // Sized like a key row's box: both hints joined by the word, plus padding, and at least
  // kLegendMinW.
  const float bw = std::max(kLegendMinW, w + theme::Pad);
  const rl::Rectangle box{std::max(r.x, r.x + r.width - bw), r.y, bw, r.height};
  nameAt({r.x, r.y, box.x - r.x, r.height}, row.Name);
  const float y = r.y + ui::TextSlack(r.height);
  float x = box.x + theme::Pad / 2;
  // KeyHintSegs returns the width it drew, which moves x along for the next piece.
  x += ui::KeyHintSegs(x, y, row.Primary, theme::Green);
  if (row.Alt.empty()) return;
  ui::TextAtSize(x, y, orWord, 13, theme::Dim);
  x += ui::TextWidthAt(13, orWord);
  ui::KeyHintSegs(x, y, row.Alt, theme::Green);
}

void line(ui::Stack& st, std::string_view text, rl::Color c) {
  const rl::Rectangle r = st.Row(theme::RowH);
  ui::TextAtSize(r.x, r.y + ui::TextSlack(r.height), ui::Ellipsize(text, r.width), 13, c);
}

// The offer: who holds the chord, and the two answers.
void offerRow(ui::Context& ctx, std::string_view id, ui::Stack& st, KeysState& s, KeysAction& act) {
  // Rebuilt only when victimNames changes.
  const std::string_view taken = ui::KeptText(
      [&s] { return i18n::T("already taken by") + " " + s.victimNames; }, s.victimNames);
  line(st, taken, theme::Yellow);
  ui::ButtonGroup g = ui::NewButtonGroup(idOf(id, ".offer"));
  // Take it anyway sends a Bind that also takes the chord from its current holders; Leave it only
  // settles, with no action.
  g.Button("take", i18n::TV("Take it anyway"), {}, [&s, &act] { s.takeOffer(act); });
  g.Button("leave", i18n::TV("Leave it"), {}, [&s] { s.settle(); });
  const float w = st.rect.width;
  g.DrawIn(ctx, st.Row(g.HFor(w)));
}

void drawChrome(ui::Context& ctx, std::string_view id, ui::Stack& st, const KeysModel& m, KeysState& s,
                KeysAction& act) {
  const idOf fid(id, ".filter");
  const bool was = ctx.Editing(fid);
  auto [text, out] = ctx.TextInputOpts(fid, st.Row(theme::WidgetH), s.filter, i18n::TV("filter by name or key…"), {});
  // The filter is copied back only while the field is being edited or has reported an outcome, and
  // only when the text actually differs.
  if ((was || out != 0) && (ctx.Editing(fid) || out != 0) && text != s.filter) s.filter = std::move(text);
  if (s.mode == KeysState::Capture) line(st, i18n::TV("press the keys you want — Esc to leave it alone"), theme::Yellow);
  if (s.mode == KeysState::Offer) offerRow(ctx, id, st, s, act);
  // This runs after the offer row, and a captured chord replaces act entirely.
  if (s.Capturing()) {
    if (auto [c, ok] = ctx.CapturedChord(); ok) act = captured(m, s, c);
  }
}

void drawKeysRows(ui::Context& ctx, std::string_view id, ui::Stack& st, const KeysModel& m, KeysState& s,
                  KeysAction& act) {
  // Cached in lower case and matched against texts that were lowered in advance, so the search
  // ignores case.
  const std::string_view f = s.foldedFilter();
  for (int c : kKeysContexts) {
    const std::vector<KeyRow>& rows = m.Rows[size_t(c)];
    // A context with no matching row is skipped whole, heading included.
    if (filterRows(f, rows) == 0) continue;
    st.Skip(kHeadingGap);
    line(st, m.Headings[size_t(c)], theme::Yellow);
    for (const KeyRow& row : rows)
      if (matchesFilter(f, row)) drawKeyRow(ctx, id, st.Row(theme::WidgetH), row, s, act);
  }
  if (filterRoles(f, m.Roles) > 0) {
    st.Skip(kHeadingGap);
    line(st, i18n::TV("THE MOUSE"), theme::Yellow);
    line(st, i18n::TV("these gestures cannot be rebound yet"), theme::Dim);
    for (const RoleRow& row : m.Roles)
      if (matchesFilter(f, row)) drawRoleRow(st.Row(theme::WidgetH), row);
  }
  st.Skip(kHeadingGap);
  line(st, i18n::TV("Text editing follows your system: Ctrl or Cmd for cut, copy and paste."), theme::Dim);
  if (ctx.Button(idOf(id, ".resetall"), st.Row(theme::WidgetH), i18n::TV("Restore every shortcut"))) {
    act = {};
    act.ResetAll = true;
  }
}

// The mouse roles in the order the pane lists them.
constexpr std::string_view kRoles[] = {"mouse.orbit3d",   "mouse.pan3d",       "mouse.panCanvas", "mouse.eyedropper",
                                       "mouse.secondColour", "mouse.erase",    "mouse.resizeMark", "mouse.listAdd",
                                       "mouse.listRange", "mouse.knife"};

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace

// Any chord that uses the Super modifier is flagged.
bool maybeReserved(keys::Chord c) { return c.Mods.Has(keys::ModSuper); }

KeysModel buildKeysModel(const keys::Map& map) {
  KeysModel m;
  m.Map = &map;
  // The "linux" defaults are the baseline that Changed is measured against.
  const keys::Bindings defaults = keys::Defaults("linux");
  std::map<keys::Action, keys::Action, std::less<>> partner;
  for (const auto& [a, b] : keys::Conflicts(&map)) {
    // Each side of a pair records the other; try_emplace keeps the first partner found, so pairs
    // (A,B) and (A,C) give A→B, B→A and C→A, and a row names only one clash.
    partner.try_emplace(a, b);
    partner.try_emplace(b, a);
  }
  for (const keys::Action& a : map.All()) {
    const std::optional<keys::Binding> b = map.Binding(a);
    // Unbound actions, and contexts outside 0..kKeysContextCount-1, are dropped; this check also
    // keeps the Rows index in range.
    if (!b || b->Ctx.v < 0 || b->Ctx.v >= kKeysContextCount) continue;
    KeyRow row;
    row.Action = a;
    row.Name = keys::Name(a);
    row.Chord = b->Chord;
    const auto d = defaults.find(a);
    row.Changed = d == defaults.end() || !(d->second.Chord == b->Chord);
    if (auto p = partner.find(a); p != partner.end()) {
      row.Clash = p->second;
      row.ClashName = keys::Name(p->second);
    }
    row.MaybeReserved = maybeReserved(b->Chord);
    row.Legend = keys::Hint(&map, a);
    // Lowered once here, so per-frame filtering only compares text that was folded in advance.
    row.FoldedName = base::ToLower(row.Name);
    row.FoldedChord = base::ToLower(b->Chord.String());
    m.Rows[size_t(b->Ctx.v)].push_back(std::move(row));
  }
  // Stable, so rows with equal names keep the order that map.All() gave them.
  for (auto& rows : m.Rows)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const KeyRow& x, const KeyRow& y) { return x.Name < y.Name; });
  for (std::string_view role : kRoles) {
    RoleRow r;
    r.Role = role;
    r.Name = keys::RoleName(role);
    r.Primary = keys::MouseHint(&map, role);
    // With no alternative binding Alt stays empty, and drawRoleRow then draws only the primary
    // hint.
    if (!map.Mouse(role).Alt.None()) r.Alt = keys::MouseAltHint(&map, role);
    r.FoldedName = base::ToLower(r.Name);
    r.FoldedBind = base::ToLower(keys::SegsText(r.Primary));
    m.Roles.push_back(std::move(r));
  }
  for (int c = 0; c < kKeysContextCount; ++c) m.Headings[size_t(c)] = keys::ContextName(c);
  return m;
}

std::unique_ptr<KeysState> NewKeysState() { return std::make_unique<KeysState>(); }

void KeysState::BeginFrame() {
  if (mode != Idle) {
    if (!drawn) {
      // One frame without a draw is tolerated; a second one in a row settles. missed goes 0→1 on
      // the first frame, then 1→2 on the second, which settles.
      if (++missed > 1) settle();
    } else {
      missed = 0;
    }
  }
  // DrawKeysPane sets this again; a frame that ends with it false counts as missed.
  drawn = false;
}

void KeysState::StartCapture(std::string_view action) {
  settle();
  mode = Capture;
  target.assign(action);
}

void KeysState::settle() {
  mode = Idle;
  target.clear();
  offered = {};
  victims.clear();
  victimNames.clear();
  missed = 0;
}

void KeysState::takeOffer(KeysAction& act) {
  act = {};
  act.Bind = true;
  // The target, chord and victims are copied into act before settle clears them.
  act.On = target;
  act.Chord = offered;
  act.TakeFrom = victims;
  settle();
}

std::string_view KeysState::foldedFilter() {
  // Lowered again only when the filter text has changed since the last call.
  if (foldedOf_ != filter) {
    foldedOf_ = filter;
    folded_ = base::ToLower(filter);
  }
  return folded_;
}

bool matchesFilter(std::string_view folded, std::string_view a, std::string_view b) {
  // An empty filter matches every row; otherwise it matches any substring of either folded text.
  return folded.empty() || contains(a, folded) || contains(b, folded);
}

bool matchesFilter(std::string_view folded, const KeyRow& r) {
  return matchesFilter(folded, r.FoldedName, r.FoldedChord);
}

bool matchesFilter(std::string_view folded, const RoleRow& r) { return matchesFilter(folded, r.FoldedName, r.FoldedBind); }

int filterRows(std::string_view folded, const std::vector<KeyRow>& rows) {
  return int(std::count_if(rows.begin(), rows.end(), [&](const KeyRow& r) { return matchesFilter(folded, r); }));
}

int filterRoles(std::string_view folded, const std::vector<RoleRow>& roles) {
  return int(std::count_if(roles.begin(), roles.end(), [&](const RoleRow& r) { return matchesFilter(folded, r); }));
}

KeysAction captured(const KeysModel& m, KeysState& st, keys::Chord c) {
  KeysAction act;
  // Escape cancels the capture; so does a missing map or a target that no longer has a binding. In
  // each case the action returned is empty.
  if (c == keys::MustParse("Escape") || !m.Map || !m.Map->Binding(st.target)) {
    st.settle();
    return act;
  }
  std::vector<keys::Action> hit = m.Map->FiredWith(st.target, c);
  // If the chord already fires other actions, nothing is bound yet: the chord and the holders are
  // kept for the offer, with their names joined by ", ".
  if (!hit.empty()) {
    st.mode = KeysState::Offer;
    st.offered = c;
    st.victimNames.clear();
    for (const keys::Action& a : hit) {
      if (!st.victimNames.empty()) st.victimNames += ", ";
      st.victimNames += keys::Name(a);
    }
    st.victims = std::move(hit);
    return act;
  }
  // A free chord is bound at once and the capture ends.
  act.Bind = true;
  act.On = st.target;
  act.Chord = c;
  st.settle();
  return act;
}

KeysAction DrawKeysPane(ui::Context& ctx, std::string_view id, rl::Rectangle r, const KeysModel& m, KeysState& st) {
  KeysAction act;
  // Tells BeginFrame that the pane was drawn this frame.
  st.drawn = true;
  ctx.Surface(r, [&] {
    ui::Stack chrome = ui::NewStack(r);
    chrome.gap = theme::Gap;
    drawChrome(ctx, id, chrome, m, st, act);
    const float top = chrome.rect.y;
    // The body starts where the chrome stack stopped, raised by Pad, and fills the rest of r; its
    // height is clamped at zero when the chrome outgrows r.
    const rl::Rectangle body{r.x, top - theme::Pad, r.width, std::max(0.0f, r.y + r.height - top + theme::Pad)};
    ctx.Surface(body, [&] {
      ui::Stack rows = st.scroll.Begin(body);
      rows.gap = theme::Gap;
      drawKeysRows(ctx, id, rows, m, st, act);
      st.scroll.End(ctx, id, rows);
    });
  });
  return act;
}

}  // namespace views
