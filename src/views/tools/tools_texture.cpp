// The Texture Brush panel of the Tools pane: a strip of the brush textures'
// thumbnails to pick from (a right press removes one), the buttons that
// bring a picture in or open the Media pane, and the stroke's size, shape
// and texture scale, written into the tool at once.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "media/media.h"
#include "theme/theme.h"
#include "ui/buttongroup.h"
#include "ui/card.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "views/media/mediagrid.h"
#include "views/tools/tools_cards.h"

namespace views {

// This is a linear search that returns the first item whose ID matches. An empty id returns null
// without scanning. The pointer points into the vector, so it is valid only while that vector is
// unchanged.
const media::Item* findItem(const std::vector<media::Item>& items, std::string_view id) {
  if (id.empty()) return nullptr;
  for (const media::Item& it : items)
    if (it.ID == id) return &it;
  return nullptr;
}

// The number of columns is how many whole pitches fit in w, at least 1 and capped before
// conversion to int. A NaN width fails the test and gives 1 column. The strip is 1 to 3 lines
// tall: an empty library still reserves one line, and 10 items in 3 columns need 4 lines but get
// 3.
float textureStripH(int n, float w) {
  const float fc = std::floor(w / kMediaPitch);
  const int cols = fc >= 1 ? int(std::min(fc, 1e6f)) : 1;
  const int lines = n > 0 ? (n + cols - 1) / cols : 0;
  return float(std::clamp(lines, 1, 3)) * kMediaPitch;
}

// Any item with a non-zero Used count switches the note to the "recent" wording.
std::string_view textureStripNote(const std::vector<media::Item>& textures) {
  if (textures.empty()) return i18n::TV("no textures yet — Add... brings a picture in");
  for (const media::Item& it : textures)
    if (it.Used != 0) return i18n::TV("the ones you have reached for lately — Manage... is all of them");
  return i18n::TV("your textures — paint with one and it will lead this row next time");
}

std::string_view chosenTextureNote(const media::Item* chosen) {
  if (!chosen) return i18n::TV("no texture yet — Add... brings a picture in");
  // KeptText rebuilds the "name · W×H px" text only when the name or the size changes.
  return ui::KeptText([chosen] { return i18n::Tf("%s  ·  %dx%d px", chosen->Name, chosen->Texture->W, chosen->Texture->H); },
                      chosen->Name, chosen->Texture->W, chosen->Texture->H);
}

// The TEXTURES card holds, in order: a readout of the chosen texture (with "—" when none), the
// thumbnail grid, the strip note, and the Add/Manage buttons. Every request is written into act
// for the caller to carry out.
void drawTextureLibrary(ui::Context& ctx, std::string_view id, ui::Stack& st, const std::vector<media::Item>& textures,
                        std::string_view texID, const MediaThumbs* thumbs, ToolsState& ts, ToolsAction& act) {
  const media::Item* chosen = findItem(textures, texID);
  ui::Section s = ui::NewSection(i18n::TV("TEXTURES"));
  s.ReadoutTip(ctx, ui::KeepFrameText(id, ".chosen"), chosen ? std::string_view(chosen->Name) : "—",
               chosenTextureNote(chosen));
  const int n = int(textures.size());
  // RowFor takes a height for a given width and a drawing callback. The references captured here
  // must stay valid until s.DrawIn below.
  s.RowFor([n](float w) { return textureStripH(n, w); }, [&ctx, id, &textures, chosen, thumbs, &ts, &act](rl::Rectangle r) {
    const MediaGridResult g =
        drawMediaGrid(ctx, ui::IdBuf(id).Add(".lib"), r, textures, chosen, thumbs, &ts.TexScroll);
    // If the grid reports both a pick and a removal in one frame, the pick wins and the removal is
    // dropped.
    if (g.Picked) {
      act.PickTexture = g.Picked->ID;
    } else if (!g.Remove.empty()) {
      act.RemoveTexture = g.Remove;
    }
  });
  s.Note(textureStripNote(textures));
  ui::ButtonOpts ao;
  ao.Tip = i18n::TV("bring a picture in as a brush texture — you will crop and size it next");
  ui::ButtonOpts mo;
  mo.Tip = i18n::TV("open the Media pane, where the whole library can be tagged and filtered");
  const ui::ButtonGroup g = ui::NewButtonGroup(ui::IdBuf(id).Add(".lib"))
                                .Button("add", i18n::TV("Add..."), ao, [&act] { act.AddTexture = true; })
                                .Button("manage", i18n::TV("Manage..."), mo, [&act] { act.ManageMedia = true; });
  // The group measures its own height for the given width, so the row is sized to fit its two
  // buttons.
  s.RowFor([&g](float w) { return g.HFor(w); }, [&g, &ctx](rl::Rectangle r) { g.DrawIn(ctx, r); });
  s.DrawIn(st);
}

// This card is titled with the current tool's name and has size rows without a note. Scale writes
// straight into TexScale, kept within 1 to 8.
void drawTextureStroke(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d) {
  ui::Section s = ui::NewSection(doc::StringV(d.Tool.Kind));
  sizeRows(s, ctx, id, d, brushSizeLabel(), {});
  const std::string_view scale = i18n::TV("Scale");
  const std::string_view tip = i18n::TV("magnifies the texture in whole steps, so its grain can be coarser than one pixel");
  s.SliderRow(scale, [&ctx, id, &d, scale, tip](rl::Rectangle r) {
    storedSliderInt(ctx, ui::IdBuf(id).Add(".scale"), r, scale, tip, &d.Tool.TexScale, 1, 8);
  });
  s.Note(i18n::TV("a stamp can recolour a pixel that is already there and can do nothing else — this brush never creates one"));
  s.DrawIn(st);
}

// The library card comes first, then a section gap, then the stroke card. Only the library
// produces requests; the stroke settings are written into the document directly.
ToolsAction drawTextureSettings(ui::Context& ctx, std::string_view id, ui::Stack& st, doc::Document& d,
                                const std::vector<media::Item>& textures, std::string_view texID,
                                const MediaThumbs* thumbs, ToolsState& ts) {
  ToolsAction act;
  drawTextureLibrary(ctx, id, st, textures, texID, thumbs, ts, act);
  st.Skip(theme::GapSection);
  drawTextureStroke(ctx, id, st, d);
  return act;
}

}  // namespace views
