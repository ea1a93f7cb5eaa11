/*
 * Tests the keys package end to end: naming and parsing key codes, chords and mouse binds,
 * matching with optional modifiers, context names, the default tables per platform, translated
 * names, on-screen hints, conflict detection and FiredWith. Parsing is checked both ways: text is
 * read, printed in its canonical form, and read again to the same value. Tests that switch the
 * active language with i18n::Set always switch back to "en" before they end. Later tests expect
 * English legends, so a test left in another language would break them.
 */
#include "keys/keys.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace keys {
namespace {

using Pairs = std::vector<std::pair<Action, Action>>;
using Actions = std::vector<Action>;

// Each code from 1 to KeyCount must have a non-empty name that parses back to the same code and
// prints the same text. Codes outside that range, such as 0, -1 or 76, give an empty name.
TEST(KeyNames, EveryCodeReadsBackByItsName) {
  for (int32_t k = 1; k <= KeyCount; k++) {
    const std::string name(Key(k).Name());
    ASSERT_FALSE(name.empty()) << k;
    auto c = Parse(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->Key.v, k) << name;
    EXPECT_EQ(c->String(), name);
  }
  EXPECT_EQ(Key(0).Name(), "");
  EXPECT_EQ(Key(76).Name(), "");
  EXPECT_EQ(Key(-1).Name(), "");
  EXPECT_EQ(Key(KeyA).Name(), "A");
  EXPECT_EQ(Key(Key9).Name(), "9");
  EXPECT_EQ(Key(KeyF12).Name(), "F12");
  EXPECT_EQ(Key(KeyKpEnter).Name(), "KpEnter");
  EXPECT_EQ(Key(KeyPageDown).Name(), "PageDown");
  EXPECT_EQ(Key(KeyBackslash).Name(), "\\");
  EXPECT_EQ(Key(KeyGrave).Name(), "`");
}

TEST(Chord, ReadsAndWritesCanonically) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Modifiers print in the fixed order Ctrl, Shift, Alt, Super, whatever order the text gives.
  // Parts are trimmed and case is ignored. Cmd, meta and win all read as Super, and Control reads
  // as Ctrl.
  const Case cases[] = {
      {"  ctrl + shift + s  ", "Ctrl+Shift+S"},
      {"shift+ctrl+s", "Ctrl+Shift+S"},
      {"Cmd+S", "Super+S"},
      {"meta+s", "Super+S"},
      {"win+s", "Super+S"},
      {"Control+Alt+Delete", "Ctrl+Alt+Delete"},
      {"super+alt+shift+control+pagedown", "Ctrl+Shift+Alt+Super+PageDown"},
      {"ctrl+\\", "Ctrl+\\"},
      {"'", "'"},
      {"Ctrl+,", "Ctrl+,"},
      {"=", "="},
      {"kpenter", "KpEnter"},
      {"f11", "F11"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    auto chord = Parse(c.text);
    // gtest builds a streamed message only when the assertion fails, so error() is read only for a
    // failed parse.
    ASSERT_TRUE(chord) << c.text << ": " << chord.error().msg;
    EXPECT_EQ(chord->String(), c.want) << c.text;
    // The canonical text must parse back to an equal chord; this round trip is what keeps saved
    // bindings stable.
    auto again = Parse(chord->String());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *chord) << c.text;
  }
  EXPECT_TRUE(Parse("")->None());
  // A chord with modifiers but no key counts as None and prints as nothing.
  EXPECT_TRUE((Chord{KeyNone, ModShift}).None());
  EXPECT_EQ((Chord{KeyNone, ModShift}).String(), "");
  // Mods print with a trailing "+" so they can go straight in front of a key name.
  EXPECT_EQ(Mods(ModCtrl | ModShift).String(), "Ctrl+Shift+");
  EXPECT_EQ(Mods().String(), "");
}

// Each message quotes the offending part and the trimmed whole text. A duplicate is found by
// meaning, so "cmd" and "Super" clash, and the message quotes the later spelling. Every part
// before the last must be a modifier and the last must be a key. An empty part, as in "Ctrl+" or
// "+", is reported as "".
TEST(Chord, ParseErrorsNameThePartAndTheText) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"Ctrl+Control+S", R"(keys: "Ctrl+Control+S" names "Control" twice)"},
      {" cmd+Super+x ", R"(keys: "cmd+Super+x" names "Super" twice)"},
      {"Ctrl+Foo", R"(keys: "Foo" is not a key in "Ctrl+Foo")"},
      {"Hyper+S", R"(keys: "Hyper" is not a modifier in "Hyper+S")"},
      {"S+Ctrl", R"(keys: "S" is not a modifier in "S+Ctrl")"},
      {"Ctrl+", R"(keys: "" is not a key in "Ctrl+")"},
      {"+", R"(keys: "" is not a modifier in "+")"},
      {"Ctrl++", R"(keys: "" is not a modifier in "Ctrl++")"},
      {"LMB", R"(keys: "LMB" is not a key in "LMB")"},
      {"Ctrl+\"", R"(keys: "\"" is not a key in "Ctrl+\"")"},
  };
  for (const auto& c : cases) {
    auto chord = Parse(c.text);
    ASSERT_FALSE(chord) << c.text;
    EXPECT_EQ(chord.error().msg, c.want);
  }
}

// A mouse bind prints as modifiers, then at most one held key, then the button. Per these cases,
// modifiers may stand on either side of the button, and a bind may be modifiers alone ("Ctrl") or
// a key alone ("Space").
TEST(MouseBind, ReadsAndWrites) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"Ctrl", "Ctrl"},
      {"lmb", "LMB"},
      {"alt+lmb", "Alt+LMB"},
      {"lmb+alt", "Alt+LMB"},
      {" space + lmb ", "Space+LMB"},
      {"shift+space+ctrl+mmb", "Ctrl+Shift+Space+MMB"},
      {"Space", "Space"},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto b = ParseMouse(c.text);
    ASSERT_TRUE(b) << c.text << ": " << b.error().msg;
    EXPECT_EQ(b->String(), c.want) << c.text;
    EXPECT_EQ(*ParseMouse(b->String()), *b);
  }
  EXPECT_TRUE(ParseMouse("")->None());
  auto ctrl = ParseMouse("Ctrl");
  EXPECT_EQ(ctrl->Mods.v, ModCtrl.v);
  EXPECT_EQ(ctrl->Button.v, ButtonNone);
  EXPECT_EQ(ctrl->Key.v, KeyNone);
}

// A key part is accepted only before the button: "LMB+Space" and "mmb+shift+space+ctrl" fail on
// the key, yet "shift+space+ctrl+mmb" reads. Two buttons or two keys are refused outright.
TEST(MouseBind, ParseErrors) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"LMB+RMB", R"(keys: "LMB+RMB" names two buttons)"},
      {"Space+Tab+LMB", R"(keys: "Space+Tab+LMB" holds two keys)"},
      {"LMB+Space", R"(keys: "Space" is not a button or modifier in "LMB+Space")"},
      {"ctrl+LMB+control", R"(keys: "ctrl+LMB+control" names "control" twice)"},
      {"Ctrl+Foo", R"(keys: "Foo" is not a button or modifier in "Ctrl+Foo")"},
      {"Ctrl+", R"(keys: "" is not a button or modifier in "Ctrl+")"},
      {"mmb+shift+space+ctrl", R"(keys: "space" is not a button or modifier in "mmb+shift+space+ctrl")"},
  };
  for (const auto& c : cases) {
    auto b = ParseMouse(c.text);
    ASSERT_FALSE(b) << c.text;
    EXPECT_EQ(b.error().msg, c.want);
  }
}

// A MouseSpec holds a main and an alternative bind. String joins the non-empty ones with ", ", and
// Binds leaves out an empty alternative, so "orbit" yields one bind.
TEST(MouseSpec, BindsAndText) {
  MouseSpec pan{*ParseMouse("MMB"), *ParseMouse("Space+LMB")};
  EXPECT_EQ(pan.String(), "MMB, Space+LMB");
  EXPECT_EQ(pan.Binds().size(), 2u);
  MouseSpec orbit{*ParseMouse("LMB"), {}};
  EXPECT_EQ(orbit.String(), "LMB");
  ASSERT_EQ(orbit.Binds().size(), 1u);
  EXPECT_EQ(orbit.Binds()[0].Button.v, ButtonLeft);
  EXPECT_TRUE(MouseSpec{}.Binds().empty());
  EXPECT_EQ(MouseSpec{}.String(), "");
}

// Optional modifiers may be held or not, but any other extra modifier stops the match. For Left
// with optional Shift, held 0 and Shift match, while Ctrl and Ctrl+Shift do not. Required ones
// must be present: Ctrl+S fails with nothing held or with Shift added.
TEST(Binding, MatchesWithOptionalModifiers) {
  Binding nudge{MustParse("Left"), CtxFloating, TriggerPress, ModShift};
  EXPECT_TRUE(nudge.Matches(0));
  EXPECT_TRUE(nudge.Matches(ModShift));
  EXPECT_FALSE(nudge.Matches(ModCtrl));
  EXPECT_FALSE(nudge.Matches(ModCtrl | ModShift));
  Binding save{MustParse("Ctrl+S"), CtxGlobal, TriggerPress, 0};
  EXPECT_TRUE(save.Matches(ModCtrl));
  EXPECT_FALSE(save.Matches(ModCtrl | ModShift));
  EXPECT_FALSE(save.Matches(0));
}

// Context::String gives the identifier, and ContextName gives the heading shown to the user. Both
// return "?" for an out-of-range value such as 12 or -1. Button(4) has no name.
TEST(Context, NamesAndHeadings) {
  EXPECT_EQ(Context(CtxGlobal).String(), "global");
  EXPECT_EQ(Context(CtxImageEditor).String(), "imageEditor");
  EXPECT_EQ(Context(CtxCommandPalette).String(), "commandPalette");
  EXPECT_EQ(Context(12).String(), "?");
  EXPECT_EQ(Context(-1).String(), "?");
  EXPECT_EQ(ContextName(CtxGlobal), "EVERYWHERE");
  EXPECT_EQ(ContextName(CtxFloating), "WHILE A PASTE IS IN FLIGHT");
  EXPECT_EQ(ContextName(CtxView3D), "view3d");
  EXPECT_EQ(ContextName(CtxDeck), "deck");
  EXPECT_EQ(ContextName(12), "?");
  EXPECT_EQ(Button(ButtonMiddle).Name(), "MMB");
  EXPECT_EQ(Button(4).Name(), "");
}

// Map lookups: Binding is empty for an unknown action, All lists the 63 default actions in sorted
// order, and Mouse returns an empty spec for an unknown role.
TEST(Map, LookupsAndMouseRoles) {
  const Map m = NewMap(Defaults("linux"));
  auto save = m.Binding("app.save");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->Chord.String(), "Ctrl+S");
  EXPECT_FALSE(m.Binding("app.nothing"));
  const Actions all = m.All();
  EXPECT_EQ(all.size(), 63u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(all.front(), "app.exportModel");
  EXPECT_EQ(m.Mouse("mouse.pan3d").String(), "MMB, Space+LMB");
  EXPECT_EQ(m.Mouse("mouse.none"), MouseSpec{});

  // Map is a value: WithMouse on the copy changes only the listed role, keeps pan3d, and leaves
  // m's orbit3d at LMB.
  Map changed = m;
  changed.WithMouse({{"mouse.orbit3d", {*ParseMouse("RMB"), {}}}});
  EXPECT_EQ(changed.Mouse("mouse.orbit3d").String(), "RMB");
  EXPECT_EQ(changed.Mouse("mouse.pan3d").String(), "MMB, Space+LMB");
  EXPECT_EQ(m.Mouse("mouse.orbit3d").String(), "LMB");
  EXPECT_TRUE(Map().All().empty());
}

// Every default is bound, fires on press and lives outside the view3d and deck contexts. Any
// platform other than "darwin" gets the linux table, and "darwin" uses Super where linux uses
// Ctrl.
TEST(Defaults, KeyTable) {
  const Bindings linux = Defaults("linux");
  EXPECT_EQ(linux.size(), 63u);
  EXPECT_EQ(linux.at("app.save").Chord.String(), "Ctrl+S");
  EXPECT_EQ(linux.at("app.save").Ctx.v, CtxGlobal);
  EXPECT_EQ(linux.at("setup.open").Chord.String(), "Ctrl+,");
  EXPECT_EQ(linux.at("float.left").Optional.v, ModShift.v);
  EXPECT_EQ(linux.at("float.drop").Optional.v, 0);
  for (const auto& [action, b] : linux) {
    EXPECT_EQ(b.Trigger, TriggerPress) << action;
    EXPECT_FALSE(b.Chord.None()) << action;
    EXPECT_NE(b.Ctx.v, CtxView3D) << action;
    EXPECT_NE(b.Ctx.v, CtxDeck) << action;
  }
  EXPECT_EQ(Defaults(""), linux) << "only darwin differs";

  const Bindings darwin = Defaults("darwin");
  EXPECT_EQ(darwin.at("app.save").Chord.String(), "Super+S");
  EXPECT_EQ(darwin.at("app.redo").Chord.String(), "Shift+Super+Z");
  EXPECT_EQ(darwin.at("tool.brush").Chord.String(), "B");
  EXPECT_EQ(darwin.at("image.rotateCCW").Chord.String(), "Shift+R");

  // Fresh copies: a change does not reach the next caller.
  Bindings mine = Defaults("linux");
  mine["app.save"].Chord = {};
  EXPECT_EQ(Defaults("linux").at("app.save").Chord.String(), "Ctrl+S");

  // Grouping by printed chord shows which defaults share a key. For example, Delete serves four
  // actions, which may only coexist because their contexts never overlap (see Conflicts below).
  std::map<std::string, Actions> byChord;
  for (const auto& [action, b] : linux) byChord[b.Chord.String()].push_back(action);
  EXPECT_EQ(byChord["Delete"], (Actions{"float.delete", "layer.delete", "rig.delete", "select.delete"}));
  EXPECT_EQ(byChord["Escape"], (Actions{"float.cancel", "image.cancel", "modal.cancel", "select.clear"}));
}

// Ten mouse roles; "darwin" replaces Ctrl with Super in modifier-only roles, while button binds
// like pan3d and erase are the same.
TEST(Defaults, MouseTable) {
  const MouseSpecs plain = MouseDefaults("");
  EXPECT_EQ(plain.size(), 10u);
  EXPECT_EQ(plain.at("mouse.orbit3d").String(), "LMB");
  EXPECT_EQ(plain.at("mouse.eyedropper").String(), "Alt+LMB");
  EXPECT_EQ(plain.at("mouse.secondColour").String(), "Ctrl");
  EXPECT_EQ(MouseDefaults("linux"), plain);
  const MouseSpecs darwin = MouseDefaults("darwin");
  EXPECT_EQ(darwin.at("mouse.secondColour").String(), "Super");
  EXPECT_EQ(darwin.at("mouse.resizeMark").String(), "Super");
  EXPECT_EQ(darwin.at("mouse.pan3d").String(), "MMB, Space+LMB");
  EXPECT_EQ(darwin.at("mouse.erase").String(), "Shift+LMB");
}

// Name and RoleName return the id itself when no text is known, in any language.
TEST(Defaults, NamesAreTranslated) {
  EXPECT_EQ(Name("app.save"), "Save the project");
  EXPECT_EQ(Name("app.nothing"), "app.nothing");
  EXPECT_EQ(RoleName("mouse.knife"), "Open the Swiss Army Knife");
  EXPECT_EQ(RoleName("mouse.nothing"), "mouse.nothing");
  i18n::Set("pl");
  EXPECT_EQ(Name("app.save"), "Zapisz projekt");
  EXPECT_NE(RoleName("mouse.orbit3d"), "Orbit in 3D");
  EXPECT_NE(ContextName(CtxGlobal), "EVERYWHERE");
  EXPECT_EQ(Name("app.nothing"), "app.nothing");
  i18n::Set("en");
}

// Builds the segments a hint is expected to produce: caps separated by plain "+" text. For
// example, {"Ctrl", "S"} gives Cap("Ctrl"), Text("+"), Cap("S").
Segs Caps(std::initializer_list<const char*> caps) {
  Segs out;
  for (const char* c : caps) {
    if (!out.empty()) out.push_back(Text("+"));
    out.push_back(Cap(c));
  }
  return out;
}

// Hints use short legends rather than key names: Delete shows as "Del", KpEnter as "Num Enter" and
// Left as an arrow. A null map, an unknown action and a cleared chord all give the single dash
// segment.
TEST(Hints, KeyCaps) {
  const Map m = NewMap(Defaults("linux"));
  EXPECT_EQ(Hint(&m, "app.save"), Caps({"Ctrl", "S"}));
  EXPECT_EQ(Hint(&m, "app.exportPNG"), Caps({"Ctrl", "Shift", "E"}));
  EXPECT_EQ(Hint(&m, "layer.delete"), Caps({"Del"}));
  EXPECT_EQ(Hint(&m, "float.dropAlt"), Caps({"Num Enter"}));
  EXPECT_EQ(Hint(&m, "float.left"), Caps({"←"}));
  EXPECT_EQ(HintText(&m, "tool.brushBigger"), "]");
  EXPECT_EQ(HintText(&m, "app.redo"), "Ctrl+Shift+Z");

  const Segs unbound{Text("—")};
  EXPECT_EQ(Hint(nullptr, "app.save"), unbound);
  EXPECT_EQ(Hint(&m, "app.nothing"), unbound);
  Bindings b = Defaults("linux");
  b["app.save"].Chord = Chord{};
  const Map cleared = NewMap(b);
  EXPECT_EQ(Hint(&cleared, "app.save"), unbound);
  EXPECT_EQ(HintText(&cleared, "app.save"), "—");
}

// Legends are looked up at the time of the call, so the same map renders in German after i18n::Set
// and in English again afterwards.
TEST(Hints, InTheActiveLanguage) {
  const Map m = NewMap(Defaults("linux"));
  i18n::Set("de");
  EXPECT_EQ(Hint(&m, "float.dropAlt"), Caps({"Num-Eingabe"}));
  EXPECT_EQ(Hint(&m, "app.exportPNG"), Caps({"Strg", "Umschalt", "E"}));
  EXPECT_EQ(MouseAltHint(&m, "mouse.pan3d"), Caps({"Leertaste", "LMT"}));
  EXPECT_EQ(ContextName(CtxGlobal), "ÜBERALL");
  i18n::Set("en");
  EXPECT_EQ(Hint(&m, "float.dropAlt"), Caps({"Num Enter"}));
}

// MouseHint shows the main bind and MouseAltHint the alternative, with a dash when there is none.
// MouseModsHint lists only what is held with the button, modifiers and key alike, and gives empty
// segments rather than a dash.
TEST(Hints, MouseCaps) {
  const Map m = NewMap(Defaults("linux"));
  EXPECT_EQ(MouseHint(&m, "mouse.pan3d"), Caps({"MMB"}));
  EXPECT_EQ(MouseAltHint(&m, "mouse.pan3d"), Caps({"Space", "LMB"}));
  EXPECT_EQ(MouseHint(&m, "mouse.eyedropper"), Caps({"Alt", "LMB"}));
  EXPECT_EQ(MouseHint(&m, "mouse.secondColour"), Caps({"Ctrl"}));
  EXPECT_EQ(MouseAltHint(&m, "mouse.orbit3d"), (Segs{Text("—")}));
  EXPECT_EQ(MouseHint(&m, "mouse.nothing"), (Segs{Text("—")}));
  EXPECT_EQ(MouseHint(nullptr, "mouse.orbit3d"), (Segs{Text("—")}));
  EXPECT_EQ(MouseModsHint(&m, "mouse.eyedropper"), Caps({"Alt"}));
  EXPECT_EQ(MouseModsHint(&m, "mouse.orbit3d"), Segs{});
  Map held = m;
  held.WithMouse({{"mouse.orbit3d", {*ParseMouse("Ctrl+Space+RMB"), {}}}});
  EXPECT_EQ(MouseModsHint(&held, "mouse.orbit3d"), Caps({"Ctrl", "Space"}));
  EXPECT_EQ(MouseModsHint(nullptr, "mouse.orbit3d"), Segs{});
}

// ModLegend names one modifier and uses the macOS words for "darwin". It returns empty for 3 and
// for 0. Join flattens single segments and Segs in order, and SegsText concatenates their text.
TEST(Hints, LegendsAndSegments) {
  EXPECT_EQ(ModLegend(ModAlt), "Alt");
  EXPECT_EQ(ModLegend(ModSuper), "Super");
  EXPECT_EQ(ModLegend(ModAlt, "darwin"), "Option");
  EXPECT_EQ(ModLegend(ModSuper, "darwin"), "Cmd");
  EXPECT_EQ(ModLegend(3), "");
  EXPECT_EQ(ModLegend(0), "");
  EXPECT_EQ(ButtonLegend(ButtonRight), "RMB");
  EXPECT_EQ(ButtonLegend(0), "");
  EXPECT_EQ(ButtonLegend(4), "");
  EXPECT_EQ(Legend(KeyEscape), "Esc");
  EXPECT_EQ(Legend(KeyPageUp), "PgUp");
  EXPECT_EQ(Legend(KeyDown), "↓");
  EXPECT_EQ(Legend(KeyF1 + 4), "F5");
  EXPECT_EQ(Legend(KeyComma), ",");
  EXPECT_EQ(Legend(0), "");

  const Segs joined = Join(Cap("Ctrl"), Text(" or "), Segs{Cap("A"), Text("!")});
  EXPECT_EQ(joined.size(), 4u);
  EXPECT_TRUE(joined[0].Cap);
  EXPECT_FALSE(joined[3].Cap);
  EXPECT_EQ(SegsText(joined), "Ctrl or A!");
  EXPECT_EQ(Join(), Segs{});

  i18n::Set("de");
  // Translated legends change words like Del, while arrows and function-key numbers stay the same.
  EXPECT_NE(Legend(KeyDelete), "Del");
  EXPECT_EQ(Legend(KeyLeft), "←");
  EXPECT_EQ(Legend(KeyF1), "F1");
  i18n::Set("en");
}

// Linux defaults with the listed actions rebound. An unknown action name would be added by
// operator[].
Map With(std::initializer_list<std::pair<const char*, const char*>> changes) {
  Bindings b = Defaults("linux");
  for (const auto& [action, chord] : changes) b[action].Chord = MustParse(chord);
  return NewMap(b);
}

// Neither platform's defaults conflict, and a null map reports no pairs.
TEST(Conflicts, DefaultsHaveNone) {
  const Map m = NewMap(Defaults("linux"));
  EXPECT_EQ(Conflicts(&m), Pairs{});
  const Map darwin = NewMap(Defaults("darwin"));
  EXPECT_EQ(Conflicts(&darwin), Pairs{});
  EXPECT_EQ(Conflicts(nullptr), Pairs{});
}

// Each pair lists the two actions in alphabetical order, and the pairs come sorted. When three
// actions share a chord, all three pairs appear.
TEST(Conflicts, Pairs) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> changes;
    Pairs want;
  };
  const Case cases[] = {
      {{{"tool.brush", "Ctrl+S"}}, {{"app.save", "tool.brush"}}},
      {{{"tool.brush", "ctrl+s"}, {"app.quit", "Ctrl+S"}},
       {{"app.quit", "app.save"}, {"app.quit", "tool.brush"}, {"app.save", "tool.brush"}}},
      // Shift is optional for the nudge: Shift+Left overlaps, Ctrl+Left not.
      {{{"tool.brush", "Shift+Left"}}, {{"float.left", "tool.brush"}}},
      {{{"tool.brush", "Ctrl+Left"}}, {}},
      // "select.clear" may share with the floating context only.
      {{{"select.clear", "Left"}}, {}},
      {{{"select.clear", "Delete"}}, {{"layer.delete", "select.clear"}, {"rig.delete", "select.clear"},
                                      {"select.clear", "select.delete"}}},
      // A global binding never clashes with the image editor or a panel.
      {{{"tool.brush", "R"}, {"tool.bucket", "Enter"}}, {{"float.drop", "tool.bucket"}, {"prim.finish", "tool.bucket"}}},
      // Two non-global contexts never live together.
      {{{"layer.delete", "Ctrl+V"}}, {}},
      // The same context clashes.
      {{{"select.copy", "Ctrl+V"}}, {{"select.copy", "select.paste"}}},
  };
  for (const auto& c : cases) {
    const Map m = With(c.changes);
    // Only the first change is printed, which is enough to tell the cases apart.
    EXPECT_EQ(Conflicts(&m), c.want) << c.changes.begin()->first << " " << c.changes.begin()->second;
  }
  // An unbound action never clashes.
  Bindings b = Defaults("linux");
  b["tool.brush"].Chord = MustParse("Ctrl+S");
  // Modifiers without a key still count as unbound, so app.save does not clash with tool.brush on
  // Ctrl+S.
  b["app.save"].Chord = Chord{KeyNone, ModCtrl};
  const Map m = NewMap(b);
  EXPECT_EQ(Conflicts(&m), Pairs{});
}

// FiredWith(action, chord) lists the other actions that would fire along with the action if it
// were bound to chord; the action itself never appears. With float.left on B (Shift optional),
// plain B also fires tool.brush. With float.left on Shift+B, Shift is required, so B alone no
// longer reaches it.
TEST(FiredWith, Cases) {
  const Map m = NewMap(Defaults("linux"));
  struct Case {
    const char* action;
    const char* chord;
    Actions want;
  };
  const Case cases[] = {
      {"layer.delete", "Escape", {"select.clear"}},
      {"image.cancel", "Escape", {}},
      {"select.clear", "Left", {}},
      {"select.clear", "Escape", {}},
      {"float.cancel", "Escape", {}},
      {"tool.brush", "Delete", {"float.delete", "layer.delete", "rig.delete", "select.delete"}},
      {"tool.brush", "Ctrl+S", {"app.save"}},
      {"app.save", "Ctrl+S", {}},
      {"tool.brush", "Shift+Left", {"float.left"}},
      {"tool.brush", "Ctrl+Left", {}},
      {"float.left", "Shift+B", {}},
      {"float.left", "B", {"tool.brush"}},
      {"float.up", "Right", {"float.right"}},
      {"modal.cancel", "Ctrl+S", {}},
      {"command.next", "Up", {"command.prev"}},
      {"tool.brush", "", {}},
      {"app.nothing", "Ctrl+S", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.FiredWith(c.action, MustParse(c.chord)), c.want) << c.action << " " << c.chord;
  }
}

}  // namespace
}  // namespace keys
