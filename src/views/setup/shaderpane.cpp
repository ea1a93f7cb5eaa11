/*
 * Draws the Shaders pane into a scrolled stack: a chooser card for the selected shader, then
 * either one card per parameter group or a note that the shader exposes nothing. It also builds
 * the chooser's menu from the registry. Current values are read from gpu on every frame and never
 * written here. Each control that fires first clears the shared ShaderAction and then fills it, so
 * only the last one touched in a frame survives. Draw repairs the selection before it draws.
 */
#include "views/setup/shaderpane.h"

#include <algorithm>

#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/select.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "views/common/paramrows.h"

namespace views {

namespace {

// Widget ids built in a stack buffer: the id plus a named part, or the id plus ".p" and the row's
// index in the shader's Params.
struct idOf : ui::IdBuf {
  idOf(std::string_view id, std::string_view part) { Add(id).Add(part); }
  idOf(std::string_view id, int i) { Add(id).Add(".p").Add(i); }
};

void chooserCard(ui::Context& ctx, std::string_view id, ui::Stack& st, const gpu::ShaderInfo& sh, ShaderAction& act) {
  ui::Section s = ui::NewSection(i18n::TV("SHADER"));
  s.Readout(gpu::CategoryName(sh.Category));
  // The row runs later, during s.DrawIn, through the captured references, so ctx, sh and act must
  // still be alive when the section draws.
  s.Row(theme::WidgetH, [&ctx, id, &sh, &act](rl::Rectangle r) {
    ui::SelectOpts o;
    o.Tip = i18n::TV("which shader's values this pane is editing");
    if (ctx.SelectButtonOpts(idOf(id, ".pick"), r, sh.Name, o)) {
      act = {};
      act.PickShader = true;
      act.PickAt = r;
    }
  });
  s.Note(sh.Note);
  if (sh.Awake()) {
    s.Row(theme::WidgetH, [&ctx, id, &sh, &act](rl::Rectangle r) {
      ui::ButtonOpts o;
      o.Tip = i18n::TV("put every value back to what this shader ships with");
      if (ctx.ButtonOpts(idOf(id, ".reset"), r, i18n::TV("Reset to defaults"), o)) {
        act = {};
        act.Reset = true;
        act.ShaderID = sh.ID;
      }
    });
  }
  s.DrawIn(st);
  st.Skip(theme::GapSection);
}

void notExposedCard(ui::Stack& st) {
  ui::Section s = ui::NewSection(i18n::TV("NOT EXPOSED YET"));
  s.Note(i18n::TV("This shader's values are still compiled in — nothing here can change it yet."));
  s.DrawIn(st);
  st.Skip(theme::GapSection);
}

void colourRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r, const gpu::ShaderInfo& sh,
               const gpu::Param& row, ShaderAction& act) {
  // The builder lambda formats the tooltip text. The key and the three colour channels are handed
  // to KeptText alongside it; alpha is not passed, and it does not appear in the text.
  const rl::Color c = gpu::ParamColorOf(sh.ID, row.Key);
  const std::string_view tip = ui::KeptText(
      [&] { return i18n::Tf("%s — #%02X%02X%02X", row.Key, int(c.r), int(c.g), int(c.b)); }, row.Key, c.r, c.g, c.b);
  if (auto [clicked, sw] = swatchRow(ctx, cid, r, row.Label, c, tip, false); clicked) {
    act = {};
    act.OpenWheel = true;
    act.ShaderID = sh.ID;
    act.Key = row.Key;
    act.WheelAt = sw;
  }
}

void sliderRow(ui::Context& ctx, std::string_view cid, rl::Rectangle r, const gpu::ShaderInfo& sh,
               const gpu::Param& row, ShaderAction& act) {
  // The slider edits a copy of the value, while shown keeps the value drawn this frame. A report
  // is made only when the slider returns true and the value really moved, so a press that lands on
  // the current value reports nothing.
  float v = gpu::ParamValueOf(sh.ID, row.Key);
  const float shown = v;
  ui::SliderOpts o;
  o.Tip = ui::KeptText([&] { return i18n::Tf("%s — %.3g", row.Key, double(shown)); }, row.Key, shown);
  if (ctx.SliderOpts(cid, r, row.Label, &v, row.Min, row.Max, o) && v != shown) {
    act = {};
    act.SetFloat = true;
    act.ShaderID = sh.ID;
    act.Key = row.Key;
    act.Value = v;
  }
}

// eachGroup calls back with an index g of a row in each group. The inner loop then collects every
// row from g onward that has the same group name and skips the rest, so a group's rows can be
// interleaved with other groups' rows.
void paramCards(ui::Context& ctx, std::string_view id, ui::Stack& st, const gpu::ShaderInfo& sh, ShaderAction& act) {
  const std::span<const gpu::Param> rows = sh.Params;
  eachGroup(rows, [](const gpu::Param& p) { return std::string_view(p.Group); }, [&](size_t g) {
    const std::string_view group = rows[g].Group;
    ui::Section s = ui::NewSection(group);
    for (size_t i = g; i < rows.size(); ++i) {
      const gpu::Param& row = rows[i];
      if (row.Group != group) continue;
      // This is the row's index in the whole Params list, not its place within the group.
      const int index = int(i);
      switch (row.Kind) {
        case gpu::ParamKind::Toggle:
          // The switch is given the stored state and reports the flipped state in On.
          s.SwitchRow(row.Label, {}, [&ctx, id, index, &sh, &row, &act](rl::Rectangle r) {
            bool on = gpu::ParamOnOf(sh.ID, row.Key);
            if (ctx.SwitchRow(idOf(id, index), r, row.Label, {}, &on)) {
              act = {};
              act.SetToggle = true;
              act.ShaderID = sh.ID;
              act.Key = row.Key;
              act.On = on;
            }
          });
          break;
        case gpu::ParamKind::Colour:
          s.Row(theme::WidgetH, [&ctx, id, index, &sh, &row, &act](rl::Rectangle r) {
            colourRow(ctx, idOf(id, index), r, sh, row, act);
          });
          break;
        case gpu::ParamKind::Slider:
          s.SliderRow(row.Label, [&ctx, id, index, &sh, &row, &act](rl::Rectangle r) {
            sliderRow(ctx, idOf(id, index), r, sh, row, act);
          });
          break;
      }
    }
    s.DrawIn(st);
    st.Skip(theme::GapSection);
  });
}

}  // namespace

// An id the registry lacks is ignored. A stale string written straight into selected is repaired
// by Draw instead.
void ShaderPane::Select(std::string_view id) {
  if (gpu::Shader(id)) selected.assign(id);
}

ShaderAction ShaderPane::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r) {
  ShaderAction act;
  // An empty selection, or one the registry no longer has, falls back to the first awake shader.
  // If even that is missing, sh stays null and the pane shows "no shaders".
  if (selected.empty()) selected.assign(gpu::FirstAwakeShader());
  const gpu::ShaderInfo* sh = gpu::Shader(selected);
  if (!sh) {
    selected.assign(gpu::FirstAwakeShader());
    sh = gpu::Shader(selected);
  }
  // Begin and End bracket all drawing on st, including the path with no shader.
  ui::Stack st = scroll.Begin(r);
  if (!sh) {
    ui::TextSized(13, st.Row(theme::RowH), i18n::TV("no shaders"), theme::Dim);
  } else {
    chooserCard(ctx, id, st, *sh, act);
    if (sh->Awake()) {
      paramCards(ctx, id, st, *sh, act);
    } else {
      notExposedCard(st);
    }
  }
  scroll.End(ctx, id, st);
  return act;
}

std::unique_ptr<ShaderPane> NewShaderPane() { return std::make_unique<ShaderPane>(); }

// Categories are walked in a fixed order: 3D model, Scene, then Interface. Within each, items
// follow registry order and use the registry index as their id. Shaders that are not awake get
// "(not exposed)" appended, and a category with no shaders is left out.
std::vector<ui::MenuGroup> ShaderMenuGroups(std::string_view selected) {
  std::vector<ui::MenuGroup> out;
  const std::span<const gpu::ShaderInfo> reg = gpu::Registry();
  for (gpu::ShaderCategory cat : {gpu::ShaderCategory::Model3D, gpu::ShaderCategory::Scene,
                                  gpu::ShaderCategory::Interface}) {
    ui::MenuGroup g{std::string(gpu::CategoryName(cat)), {}};
    for (size_t i = 0; i < reg.size(); ++i) {
      const gpu::ShaderInfo& s = reg[i];
      if (s.Category != cat) continue;
      std::string label = s.Awake() ? std::string(s.Name) : i18n::Tf("%s  (not exposed)", s.Name);
      g.Items.push_back(ui::MenuItem{std::move(label), int(i), 0, s.ID == selected});
    }
    if (!g.Items.empty()) out.push_back(std::move(g));
  }
  return out;
}

}  // namespace views
