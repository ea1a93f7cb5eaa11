#pragma once
// The installer of the palettes that ship with the program: a modal over
// the pane area listing the built-in catalogue as cards (swatches and one
// button: Install, Update, Restore or a disabled Installed), narrowed by a
// search that always has the keyboard, a scope and one tag. The shell draws
// it every frame while it is open and carries out what it returns.
//
// Everything a frame shows is kept between frames (the filtered list, the
// titles, the solved toolbar) and made again only when what it comes from
// changes, so a frame with nothing new allocates nothing. Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "palette/library.h"
#include "rl/core/types.h"
#include "ui/bar.h"
#include "ui/buttons.h"

namespace ui {
class Context;
}

namespace views {

// 0 All, 1 Not installed, 2 Installed.
using installScope = int;
// "All", "Not installed", "Installed"; "All" for any other value.
std::string_view installScopeName(installScope s);

// "%d of %d in your library".
std::string installHint(std::span<const palette::CatalogueEntry> cat);
// Every tag of the built-ins, each once, in byte order.
std::vector<std::string> installTags(std::span<const palette::CatalogueEntry> cat);
// The item carries exactly this tag.
bool hasTag(const userlib::Meta& m, std::string_view tag);
// "%s — %s, %d colours" with the first tag, or "%s — %d colours".
std::string installTitle(const palette::Item& b);
// The button of a card in a restore state.
struct installButton {
  std::string_view Label;
  ui::ButtonOpts Opts;
};
installButton installAction(palette::State s);
// The description, or the name when there is none.
std::string_view installNote(const palette::Item& b);
// The palette's columns, 8 when it declares none.
int installCols(const palette::Item& b);
float installCardH(const palette::CatalogueEntry& e);
// 22-pixel swatches at a pitch of 23; only whole ones are drawn.
void drawInstallSwatches(ui::Context& ctx, std::string_view cardID, rl::Rectangle area, const palette::Item& b);

class PaletteInstaller {
 public:
  // Opens with an empty search, no tag, scope All, at the top.
  void Open();
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  // One frame over screen: (built-in id to install, library id to restore),
  // at most one set; both empty when closed or closing.
  std::pair<std::string, std::string> Draw(ui::Context& ctx, rl::Rectangle screen,
                                           std::span<const palette::CatalogueEntry> cat);

  // The scope toggles and the tag toggles.
  ui::Bar filterBar(ui::Context& ctx, std::span<const palette::CatalogueEntry> cat);
  // The entries that pass the scope and tag, ranked by the query when it is
  // not empty.
  std::vector<const palette::CatalogueEntry*> filter(std::span<const palette::CatalogueEntry> cat,
                                                     std::string_view q) const;
  std::pair<std::string, std::string> drawList(ui::Context& ctx, rl::Rectangle area);
  std::pair<std::string, std::string> drawCard(ui::Context& ctx, std::string_view id, rl::Rectangle r,
                                               const palette::CatalogueEntry& e, std::string_view title);

  installScope Scope() const { return scope_; }
  std::string_view Tag() const { return tag_; }
  float Scroll() const { return scroll_; }

 private:
  bool open_ = false;
  std::string last_;
  float scroll_ = 0;
  std::string tag_;
  installScope scope_ = 0;

  // Kept between frames.
  struct listKey {
    const palette::CatalogueEntry* data = nullptr;
    size_t n = 0;
    size_t installed = 0;
    std::string q, tag;
    installScope scope = 0;
    const char* lang = nullptr;
    bool operator==(const listKey&) const = default;
  };
  listKey listKey_;
  std::vector<const palette::CatalogueEntry*> list_;
  std::vector<std::string> titles_;
  std::string hint_;
  struct barKey {
    const palette::CatalogueEntry* data = nullptr;
    size_t n = 0;
    float w = 0;
    const char* lang = nullptr;
    const ui::Context* ctx = nullptr;
    bool operator==(const barKey&) const = default;
  };
  barKey barKey_;
  std::vector<std::string> tags_;  // the bar's tag labels
  ui::BarPlan bar_;
};

}  // namespace views
