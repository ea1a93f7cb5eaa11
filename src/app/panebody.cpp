#include "app/panebody.h"

#include "app/app.h"
#include "fsbrowse/fsbrowse.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/text.h"
#include "views/anim/anim.h"
#include "views/anim/rig3d.h"
#include "views/bones/bones.h"
#include "views/common/choose.h"
#include "views/export/exportpane.h"
#include "views/glyphs/glyphspane.h"
#include "views/setup/credits.h"
#include "views/tools/tools.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/orbit.h"

namespace app {

namespace {

std::unique_ptr<views::PaneState> newState(Kind k) {
  if (k == kKindCanvas) return views::NewCanvas();
  if (k == kKindCredits) return std::make_unique<views::CreditsState>();
  if (k == kKindView3D) return std::make_unique<views::Orbit>(views::NewOrbit(0));
  if (k == kKindDeck) return views::NewDeck(0);
  if (k == kKindTools) return std::make_unique<views::ToolsState>();
  if (k == kKindChoose) return std::make_unique<views::Choose>();
  if (k == kKindBones) return views::NewBones();
  if (k == kKindPalette) return std::make_unique<views::PaletteState>();
  if (k == kKindProject) return views::NewProject();
  if (k == kKindShaders) return views::NewShaderPane();
  if (k == kKindOutliner) return views::NewOutliner();
  if (k == kKindRig3D) return views::NewRigView();
  if (k == kKindAnim) return views::NewAnim();
  if (k == kKindTheme) return std::make_unique<views::ThemeState>();
  if (k == kKindExport) return views::NewExport();
  if (k == kKindSettings) return views::NewSettings();
  if (k == kKindKeys) return views::NewKeysState();
  if (k == kKindLayout) return views::NewLayoutState();
  if (k == kKindGlyphs) return std::make_unique<views::GlyphsState>();
  if (k == kKindMedia) return std::make_unique<views::MediaState>();
  if (k == kKindRecorder) return views::NewRecorder();
  return nullptr;
}

}  // namespace

void paneStates::release(views::PaneState* st) const {
  if (!st) return;
  if (BeforeRelease) BeforeRelease(st);
  if (auto* r = dynamic_cast<views::PaneResources*>(st)) r->Unload();
}

views::PaneState* paneStates::For(int id, Kind k) {
  auto it = slots_.find(id);
  if (it != slots_.end() && it->second.kind == k) return it->second.state.get();
  if (it != slots_.end()) release(it->second.state.get());
  slot& s = slots_[id];
  s.kind = k;
  s.state = newState(k);
  return s.state.get();
}

views::PaneState* paneStates::Find(int id, Kind k) const {
  auto it = slots_.find(id);
  return it != slots_.end() && it->second.kind == k ? it->second.state.get() : nullptr;
}

views::PaneState* paneStates::Put(int id, Kind k, std::unique_ptr<views::PaneState> st) {
  Drop(id);
  slot& s = slots_[id];
  s.kind = k;
  s.state = std::move(st);
  return s.state.get();
}

void paneStates::Rekey(std::span<const std::pair<int, int>> moves) {
  std::vector<std::pair<int, slot>> out;
  for (auto [from, to] : moves) {
    if (from == to) continue;
    if (auto node = slots_.extract(from)) out.emplace_back(to, std::move(node.mapped()));
  }
  for (auto& [to, s] : out) {
    Drop(to);
    slots_[to] = std::move(s);
  }
}

void paneStates::Drop(int id) {
  auto it = slots_.find(id);
  if (it == slots_.end()) return;
  release(it->second.state.get());
  slots_.erase(it);
}

void paneStates::Clear() {
  for (auto& [id, s] : slots_) release(s.state.get());
  slots_.clear();
}

void drawPlaceholderBody(Kind k, rl::Rectangle r) {
  const std::string name = kindName(k);
  ui::Clip(r, [&] { ui::TextCenteredSized(13, r, name, theme::Dim); });
}

views::Prefs App::prefs() const {
  views::Prefs p;
  p.InvertZoom = cfg_.InvertZoom;
  p.InvertPan = cfg_.InvertPan;
  p.PanSpeed = cfg_.PanSpeed;
  p.PixelGrid = cfg_.PixelGridOn();
  p.SmoothPatterns = cfg_.SmoothPatterns;
  p.ShowFPS = cfg_.ShowFPS;
  p.ShowModelStats = cfg_.ShowModelStats;
  p.Grid3D = views::ParseGridStyle(cfg_.Grid3D());
  p.ModelStyle = int32_t(gpu::ParseModelStyle(cfg_.Model3D()));
  return p;
}

// One row per kind with a view: the pane's record, its drawing and what the
// application does with its answer. Kinds without a row show their name.
void App::drawPaneBody(std::string_view id, int paneID, Kind k, rl::Rectangle r) {
  ui::Fill(r, theme::Panel);
  const bool made = paneStates_.Find(paneID, k) == nullptr;
  views::PaneState* st = paneStates_.For(paneID, k);
  if (auto* ch = dynamic_cast<views::Choose*>(st); ch && k == kKindChoose) {
    ch->Draw(ctx_, r, id);
    return;
  }
  if (auto* cv = dynamic_cast<views::Canvas*>(st); cv && k == kKindCanvas) {
    drawCanvasPane(id, *cv, r);
    return;
  }
  if (auto* cs = dynamic_cast<views::CreditsState*>(st); cs && k == kKindCredits) {
    if (views::DrawCreditsPane(ctx_, id, r, *cs, fsbrowse::URLOpenAvailable()).OpenHome) openHome();
    return;
  }
  if (auto* o = dynamic_cast<views::Orbit*>(st); o && k == kKindView3D) {
    if (made) frameIfModel(*o);  // a view chosen, split in or popped out shows the model at once
    drawView3D(id, paneID, *o, r);
    return;
  }
  if (auto* v = dynamic_cast<views::RigView*>(st); v && k == kKindRig3D) {
    if (made) frameIfModel(v->orbit);
    drawRigView(id, paneID, *v, r);
    return;
  }
  if (auto* an = dynamic_cast<views::Anim*>(st); an && k == kKindAnim) {
    drawAnimPane(id, *an, r);
    return;
  }
  if (auto* dk = dynamic_cast<views::Deck*>(st); dk && k == kKindDeck) {
    drawDeckPane(id, paneID, *dk, r);
    return;
  }
  if (auto* b = dynamic_cast<views::Bones*>(st); b && k == kKindBones) {
    drawBonesPane(id, paneID, *b, r);
    return;
  }
  if (k == kKindTools) {
    ui::Clip(r, [&] {
      auto* ts = dynamic_cast<views::ToolsState*>(paneStates_.For(paneID, k));
      if (!ts) return;
      // The brush textures and the one in hand only with the Texture Brush
      // in hand: listing them allocates, and no other tool shows them.
      const bool texturing = doc_->Tool.Kind == doc::ToolKind::TextureBrush;
      const std::vector<media::Item> textures = texturing ? brushTextures() : std::vector<media::Item>{};
      const std::string texID = texturing ? chosenTextureID() : std::string();
      // The glyph model (and the font scan it starts) only with the stamp in hand.
      static const views::GlyphModel none;
      const views::GlyphModel& glyph = doc_->Tool.Kind == doc::ToolKind::GlyphStamp ? glyphModel() : none;
      applyTools(views::DrawToolsPane(ctx_, id, r, *doc_, textures, texID, thumbs_.get(), glyph, generateModel(),
                                      *ts));
    });
    return;
  }
  if (auto* p = dynamic_cast<views::Project*>(st); p && k == kKindProject) {
    ui::Clip(r, [&] { applyProject(p->Draw(ctx_, id, r, *doc_, lastWrite_, projectModel())); });
    return;
  }
  if (auto* o = dynamic_cast<views::Outliner*>(st); o && k == kKindOutliner) {
    o->islandsGen = modelGen_;
    const std::span<const doc::Island> islands =
        haveModel_ ? std::span<const doc::Island>(model_.Islands) : std::span<const doc::Island>();
    views::OutlinerAction act;
    ui::Clip(r, [&] { act = o->Draw(ctx_, id, r, *doc_, islands); });
    applyOutliner(act);
    return;
  }
  if (auto* ps = dynamic_cast<views::PaletteState*>(st); ps && k == kKindPalette) {
    drawPalettePane(id, paneID, *ps, r);
    return;
  }
  if (auto* ex = dynamic_cast<views::Export*>(st); ex && k == kKindExport) {
    const views::ExportModel m = exportModel();
    views::ExportAction act;
    ui::Clip(r, [&] { act = ex->Draw(ctx_, id, r, *doc_, lastExport_, m); });
    applyExport(act);
    return;
  }
  if (auto* rc = dynamic_cast<views::Recorder*>(st); rc && k == kKindRecorder) {
    const views::RecorderModel m = recorderModel();
    views::RecorderAction act;
    ui::Clip(r, [&] { act = rc->Draw(ctx_, id, r, m); });
    applyRecorder(act);
    return;
  }
  if (k == kKindVector) {
    // A new pane shows the configured style.
    auto* v = dynamic_cast<views::Vector*>(paneStates_.Find(paneID, k));
    if (!v) v = static_cast<views::Vector*>(paneStates_.Put(paneID, k, views::NewVectorWith(cfg_.VectorRendererID())));
    drawVectorPane(id, paneID, *v, r);
    return;
  }
  if (auto* sp = dynamic_cast<views::ShaderPane*>(st); sp && k == kKindShaders) {
    drawShadersPane(id, paneID, *sp, r);
    return;
  }
  if (auto* ts = dynamic_cast<views::ThemeState*>(st); ts && k == kKindTheme) {
    drawThemePane(id, paneID, *ts, r);
    return;
  }
  if (auto* s = dynamic_cast<views::Settings*>(st); s && k == kKindSettings) {
    drawSettingsPane(id, *s, r);
    return;
  }
  if (auto* ks = dynamic_cast<views::KeysState*>(st); ks && k == kKindKeys) {
    drawKeysPane(id, *ks, r);
    return;
  }
  if (auto* ls = dynamic_cast<views::LayoutState*>(st); ls && k == kKindLayout) {
    drawLayoutPane(id, *ls, r);
    return;
  }
  if (auto* gs = dynamic_cast<views::GlyphsState*>(st); gs && k == kKindGlyphs) {
    ensureFontScan();
    const views::GlyphModel& m = glyphModel();
    views::GlyphAction act;
    ui::Clip(r, [&] { act = views::DrawGlyphsPane(ctx_, id, r, m, *doc_, *gs); });
    applyGlyphs(act);
    return;
  }
  if (auto* ms = dynamic_cast<views::MediaState*>(st); ms && k == kKindMedia) {
    drawMediaPane(id, paneID, *ms, r);
    return;
  }
  drawPlaceholderBody(k, r);
}

}  // namespace app
