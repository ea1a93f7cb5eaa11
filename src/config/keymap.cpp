/*
 * Builds the live key and mouse map from the platform defaults plus the user's stored overrides,
 * and edits those overrides. Keymap tidies the stored maps as it reads them. It erases entries for
 * unknown actions, entries that fail to parse and entries equal to the default, and rewrites the
 * rest in canonical form, so a later save holds only real differences. SetBinding and ResetBinding
 * change only the stored strings; the map reflects them at the next Keymap call.
 */
#include "base/textcase.h"
#include "config/config.h"

namespace config {

keys::Map Config::Keymap(std::string_view platform) {
  // Creating Keys here means a save after any build holds a keys object, even an empty one.
  if (!Keys) Keys.emplace();

  // Key overrides.
  keys::Bindings bindings = keys::Defaults(platform);
  auto& stored = Keys->Bindings;
  for (auto it = stored.begin(); it != stored.end();) {
    auto def = bindings.find(it->first);
    if (def == bindings.end()) {
      it = stored.erase(it);
      continue;
    }
    // An empty string means deliberately unbound, so the entry is kept and the default chord
    // cleared, unlike an entry equal to the default.
    if (it->second.empty()) {  // unbound by the user
      def->second.Chord = keys::Chord{};
      ++it;
      continue;
    }
    auto chord = keys::Parse(it->second);
    // An unparseable chord is dropped silently and the default stays in force.
    if (!chord || *chord == def->second.Chord) {
      it = stored.erase(it);
      continue;
    }
    std::string canon = chord->String();
    // For example "shift+ctrl+o" is stored back as "Ctrl+Shift+O".
    if (canon != it->second) it->second = std::move(canon);
    // Context, trigger and optional modifiers stay the default's.
    def->second.Chord = *chord;
    ++it;
  }
  keys::Map m = keys::NewMap(bindings);

  // Mouse overrides: "primary" or "primary, alternative".
  const keys::MouseSpecs defaults = keys::MouseDefaults(platform);
  keys::MouseSpecs roles = defaults;
  auto& mouse = Keys->Mouse;
  for (auto it = mouse.begin(); it != mouse.end();) {
    auto def = defaults.find(it->first);
    if (def == defaults.end()) {
      it = mouse.erase(it);
      continue;
    }
    std::string_view text = it->second;
    size_t comma = text.find(',');
    std::string_view primary = base::TrimSpace(text.substr(0, comma));
    // Without a comma the alternative is empty, as for a lone "rmb", which is kept as "RMB".
    std::string_view alt = comma == std::string_view::npos ? std::string_view() : base::TrimSpace(text.substr(comma + 1));
    auto p = keys::ParseMouse(primary);
    auto a = keys::ParseMouse(alt);
    // One bad half drops the whole entry, so "LMB, Foo" leaves the default role.
    if (!p || !a) {
      it = mouse.erase(it);
      continue;
    }
    keys::MouseSpec spec{*p, *a};
    if (spec == def->second) {
      it = mouse.erase(it);
      continue;
    }
    std::string canon = spec.String();
    if (canon != it->second) it->second = std::move(canon);
    // roles starts as a copy of the defaults, so roles without an override keep their default
    // spec.
    roles[it->first] = spec;
    ++it;
  }
  m.WithMouse(roles);
  return m;
}

void Config::SetBinding(std::string_view action, const keys::Chord& chord) {
  if (!Keys) Keys.emplace();
  // A None chord is stored as an empty string, which Keymap reads as unbound.
  Keys->Bindings[std::string(action)] = chord.None() ? std::string() : chord.String();
}

void Config::ResetBinding(std::string_view action, std::string_view platform) {
  keys::Bindings defaults = keys::Defaults(platform);
  auto def = defaults.find(action);
  if (def == defaults.end()) return;
  if (!Keys) Keys.emplace();
  // Storing the default's text is temporary: the next Keymap erases it as equal to the default.
  Keys->Bindings[std::string(action)] = def->second.Chord.String();
}

}  // namespace config
