// The palette's command table: every workspace and pane command and Quit,
// rebuilt from the live state on each call so names, refusals and the
// per-workspace entries follow the language and the open panes.
#include <algorithm>

#include "app/app.h"
#include "app/kinds.h"
#include "i18n/i18n.h"
#include "keys/keys.h"

namespace app {
namespace {

// Builds the palette's command list from the live App state on every call, and runs a chosen
// command by its id. commands() lists, in order: the fixed workspace verbs, one Go-to entry per
// workspace, four verbs for each pane kind that has a slug, then the knife and Quit. An item that
// cannot run now carries its reason in Why. runCommand rebuilds the list to find the id and its
// refusal, and only a runnable id reaches commandHandler, which maps the same ids back to
// closures.
constexpr std::string_view kWorkspaces = i18n::Mark("WORKSPACES"), kPanes = i18n::Mark("PANES"),
                           kTheApp = i18n::Mark("THE APP");

// on is the key action shown with the command, empty for none; why returns the refusal, or an
// empty string when the command may run.
struct fixedCommand {
  std::string_view id;
  std::string_view name;  // translation key
  std::string_view on;
  std::string (*why)(App&);
  void (*run)(App&);
};

// Next and previous are both refused with fewer than two workspaces, because cycling would land on
// the same one.
std::string oneSpace(App& a) { return a.Spaces().Len() < 2 ? i18n::T("there is only one workspace") : ""; }

const fixedCommand kWorkspaceVerbs[] = {
    {"workspace.next", i18n::Mark("Next workspace"), "", oneSpace, [](App& a) { a.cycleWorkspace(1); }},
    {"workspace.prev", i18n::Mark("Previous workspace"), "", oneSpace, [](App& a) { a.cycleWorkspace(-1); }},
    {"workspace.close", i18n::Mark("Close this workspace"), "",
     [](App& a) { return a.Spaces().Len() == 1 ? i18n::T("the last workspace has to stay open") : std::string(); },
     [](App& a) { a.closeWorkspace(); }},
};

// The number comes from ui::kMaxWorkspaces; with a limit of 12 this reads "no room for another
// workspace (12 is the limit)".
std::string noRoom() { return i18n::Tf("no room for another workspace (%d is the limit)", ui::kMaxWorkspaces); }

// A verb offered for every pane kind: slug ends the command id, and a null why means the verb is
// never refused.
struct paneVerb {
  std::string_view slug;
  std::string_view name;  // translation key with %s for the kind
  std::string (*why)(App&, Kind);
  void (*run)(App&, Kind);
};

// The order here is the order of the four entries inside each kind's block in commands().
const paneVerb kPaneVerbs[] = {
    {"focus", i18n::Mark("Focus the %s pane"),
     [](App& a, Kind k) { return a.findPane(k).node ? std::string() : i18n::Tf("no %s pane is open", kindName(k)); },
     [](App& a, Kind k) { a.focusPane(k); }},
    {"split", i18n::Mark("Split to the %s pane"), nullptr, [](App& a, Kind k) { a.splitToPane(k); }},
    {"newspace", i18n::Mark("Open the %s pane in a new workspace"),
     [](App& a, Kind) { return a.Spaces().CanAdd() ? std::string() : noRoom(); },
     [](App& a, Kind k) { a.paneInNewWorkspace(k); }},
    {"popout", i18n::Mark("Pop out the %s pane"), nullptr, [](App& a, Kind k) { a.popOutPane(k); }},
};

// For the slug "canvas2d" and the focus verb this gives "pane.canvas2d.focus"; commands() and
// commandHandler both build ids here, so they match.
std::string paneID(Kind k, const paneVerb& v) {
  return "pane." + std::string(kindSlug(k)) + "." + std::string(v.slug);
}

}  // namespace

std::vector<command::Item> App::commands() {
  std::vector<command::Item> out;
  const std::string wsGroup = i18n::T(kWorkspaces);
  for (const fixedCommand& f : kWorkspaceVerbs)
    out.push_back({std::string(f.id), i18n::T(f.name), wsGroup, std::string(f.on), f.why ? f.why(*this) : ""});
  // Ids count from 1, so workspace i is "workspace.go.(i+1)". Only the first nine get the key
  // actions "workspace.1" to "workspace.9", and the active workspace is refused.
  for (int i = 0; i < spaces_->Len(); ++i) {
    out.push_back({"workspace.go." + std::to_string(i + 1), i18n::Tf("Go to %s", workspaceName(i)), wsGroup,
                   i < 9 ? "workspace." + std::to_string(i + 1) : "",
                   i == spaces_->ActiveIndex() ? i18n::T("you are looking at it") : ""});
  }
  const std::string paneGroup = i18n::T(kPanes);
  for (Kind k = 0; k < kKinds; ++k) {
    // Kinds with an empty slug are skipped, so no id such as "pane..focus" is ever built.
    if (kindSlug(k).empty()) continue;
    const std::string kn = kindName(k);
    for (const paneVerb& v : kPaneVerbs)
      out.push_back({paneID(k, v), i18n::Tf(v.name, kn), paneGroup, "", v.why ? v.why(*this, k) : ""});
  }
  out.push_back({"knife.open", keys::Name("knife.open"), i18n::T(kTheApp), "knife.open", ""});
  out.push_back({"app.quit", keys::Name("app.quit"), i18n::T(kTheApp), "app.quit", ""});
  return out;
}

void App::runCommand(std::string_view id) {
  // The list is rebuilt so the refusal matches the state at the moment of running; an unknown id
  // matches nothing and leaves the status unchanged.
  for (const command::Item& it : commands()) {
    if (it.ID != id) continue;
    if (!it.Runnable()) {
      status_ = it.Why;
      return;
    }
    dispatchCommand(id);
    return;
  }
}

void App::dispatchCommand(std::string_view id) {
  if (auto run = commandHandler(id)) run();
}

// The closures point into the static tables and this App. An unknown id yields an empty function,
// which dispatchCommand does not call.
std::function<void()> App::commandHandler(std::string_view id) {
  for (const fixedCommand& f : kWorkspaceVerbs)
    if (f.id == id) return [this, &f] { f.run(*this); };
  if (id == "app.quit") return [this] { requestQuit(); };
  // At the pointer, as the knife key opens it.
  if (id == "knife.open") return [this] { ShowKnifeAt(ctx_.Mouse); };
  for (Kind k = 0; k < kKinds; ++k) {
    if (kindSlug(k).empty()) continue;
    for (const paneVerb& v : kPaneVerbs)
      if (paneID(k, v) == id) return [this, &v, k] { v.run(*this, k); };
  }
  for (int i = 0; i < spaces_->Len(); ++i)
    if (id == "workspace.go." + std::to_string(i + 1)) return [this, i] { switchWorkspace(i); };
  return {};
}

// Switches to the workspace findPane reports before setting the focus, and expands the pane if it
// was collapsed; with no such pane it does nothing.
void App::focusPane(Kind k) {
  const paneAt at = findPane(k);
  if (!at.node) return;
  switchWorkspace(at.workspace);
  spaces_->Panes().Focused = at.node;
  at.node->Collapsed = false;
}

void App::splitToPane(Kind k) {
  ui::Tree& t = spaces_->Panes();
  // An empty workspace gets a new tree holding only this kind at once, and the workspaces are
  // saved. Otherwise the split goes through requestSplit.
  if (!t.Root) {
    setActiveTree(spaces_->NewTree(k));
    persistWorkspaces();
    return;
  }
  ui::Node* n = t.Focused;
  // With no focused pane the first leaf is split; with no leaves at all nothing happens.
  if (!n) {
    const auto leaves = t.Leaves();
    n = leaves.empty() ? nullptr : leaves.front();
  }
  if (n) requestSplit({n->ID(), 1, k});
}

void App::paneInNewWorkspace(Kind k) {
  if (!spaces_->CanAdd()) {
    status_ = noRoom();
    return;
  }
  switchWorkspace(spaces_->Add(spaces_->NewTree(k)));
}

void App::ShowCommands() { palette_.Open(ctx_); }

// A choice is run before a close is handled in the same frame.
void App::processCommandPalette(rl::Rectangle screen) {
  if (!palette_.IsOpen()) return;
  const views::PaletteAnswer a = palette_.Draw(ctx_, screen, commands());
  if (a.chosen) runCommand(a.id);
  if (a.close) palette_.Close(ctx_);
}

}  // namespace app
