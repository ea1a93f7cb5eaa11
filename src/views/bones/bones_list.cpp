// The bone list at the left of the bones pane: every bone as one row in
// skeleton order, indented by depth, with a mark and the bound part's name
// (or their count) at the right. Clicking rows selects bones.
#include <algorithm>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/icons.h"
#include "ui/text.h"
#include "views/bones/bones.h"

namespace views {

namespace {

constexpr float kScrollRoom = 12, kMark = 14, kIndent = 11, kNameMin = 44;
constexpr int kNameSize = 13, kPartSize = 10;
constexpr ui::Icon kBoundMark = 112;

}  // namespace

boneRow rowFor(const doc::Rig& rig, int id, int depth) {
  boneRow row;
  row.id = id;
  row.depth = depth;
  const doc::Bone* b = rig.Bone(id);
  row.name = b && !b->Name.empty() ? b->Name : i18n::T("bone");
  int n = 0;
  const doc::Part* one = nullptr;
  for (const doc::Part& p : rig.Parts) {
    if (id == 0 || p.Bone != id) continue;
    if (n++ == 0) one = &p;
  }
  row.bound = n > 0;
  if (n == 1) row.part = one->Name;
  if (n > 1) row.part = i18n::Tf("%d parts", n);
  return row;
}

std::vector<boneRow> boneRows(const doc::Rig* rig) {
  std::vector<boneRow> rows;
  if (!rig) return rows;
  const size_t n = rig->Bones.size();
  // Parent of each bone as an index, −1 for a root or a parent that names no
  // bone.
  std::vector<int> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = rig->BoneIndex(rig->Bones[i].Parent);
  std::vector<uint8_t> seen(n, 0);
  // Depth first on an explicit stack of (parent index, next child to try).
  struct frame {
    int parent;
    size_t next;
  };
  std::vector<frame> stack{{-1, 0}};
  while (!stack.empty()) {
    frame& f = stack.back();
    size_t i = f.next;
    while (i < n && (seen[i] || parent[i] != f.parent)) ++i;
    if (i == n) {
      stack.pop_back();
      continue;
    }
    f.next = i + 1;
    seen[i] = 1;
    const int depth = int(stack.size()) - 1;
    rows.push_back(rowFor(*rig, rig->Bones[i].ID, depth));
    stack.push_back({int(i), 0});
  }
  for (size_t i = 0; i < n; ++i)
    if (!seen[i]) rows.push_back(rowFor(*rig, rig->Bones[i].ID, 0));
  return rows;
}

std::vector<int> boneRowIDs(std::span<const boneRow> rows) {
  std::vector<int> ids;
  ids.reserve(rows.size());
  for (const boneRow& r : rows) ids.push_back(r.id);
  return ids;
}

uint64_t rigNamesStamp(const doc::Rig* rig) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  const auto num = [&mix](int64_t v) { mix(&v, sizeof v); };
  const auto text = [&](const std::string& s) {
    num(int64_t(s.size()));
    mix(s.data(), s.size());
  };
  if (!rig) return h;
  num(int64_t(rig->Bones.size()));
  for (const doc::Bone& b : rig->Bones) {
    num(b.ID);
    num(b.Parent);
    text(b.Name);
  }
  num(int64_t(rig->Parts.size()));
  for (const doc::Part& p : rig->Parts) {
    num(p.ID);
    num(p.Bone);
    text(p.Name);
  }
  return h;
}

const std::vector<boneRow>& Bones::rowsOf(const doc::Document& d) {
  const doc::Rig* rig = d.Rig.get();
  // Keyed by what the rows show, not the rig revision: a drag that moves or
  // turns bones lists the same rows every frame.
  const rowsKey k{d.Serial(), rigNamesStamp(rig), i18n::TV("bone").data(), rig ? rig->Bones.size() : 0,
                  rig ? rig->Parts.size() : 0};
  if (!rowsMade_ || !(k == rowsKey_)) {
    rows_ = boneRows(rig);
    rowIDs_ = boneRowIDs(rows_);
    rowsKey_ = k;
    rowsMade_ = true;
  }
  return rows_;
}

void Bones::drawBoneList(ui::Context& ctx, std::string_view id, rl::Rectangle r, const doc::Document& d) {
  const std::vector<boneRow>& rows = rowsOf(d);
  if (rows.empty() || r.width < 2 || r.height < 2) return;
  ui::Field(r, ui::SurfaceInput, false, false);
  const float g = theme::GapTight, rowH = theme::RowH;
  const rl::Rectangle inner{r.x + g, r.y + g, std::max(0.0f, r.width - 2 * g), std::max(0.0f, r.height - 2 * g)};
  const float content = float(rows.size()) * rowH;
  const bool scrolls = content > inner.height;
  const rl::Rectangle rowsRect{inner.x, inner.y, std::max(0.0f, inner.width - (scrolls ? kScrollRoom : 0)),
                               inner.height};
  ctx.ScrollByWheel(ui::IdBuf(id).Add(".bonelist").View(), rowsRect, &listOff, content, inner.height, rowH);
  ui::Clip(rowsRect, [&] {
    for (size_t i = 0; i < rows.size(); ++i) {
      const rl::Rectangle rr{inner.x, inner.y + float(i) * rowH - listOff, rowsRect.width, rowH};
      if (rr.y + rr.height < inner.y || rr.y > inner.y + inner.height) continue;
      const boneRow& row = rows[i];
      ui::IdBuf rid(id);
      rid.Add(".bonerow").Add(row.id);
      if (ctx.Clicked(rid, rr)) {
        if (ctx.RoleArmed("mouse.listAdd")) {
          bones.Toggle(row.id);
        } else if (ctx.RoleArmed("mouse.listRange")) {
          bones.Range(row.id, rowIDs_);
        } else {
          bones.Set(row.id);
          parts.Clear();
        }
      }
      ctx.ListRowBg(rid, rr, bones.Has(row.id), i % 2 == 1);
      drawBoneRow(rr, row);
    }
  });
  if (scrolls) {
    ctx.Scrollbar(ui::IdBuf(id).Add(".bonelistsb").View(), {r.x + g, inner.y, r.width - 2 * g, inner.height},
                  &listOff, content);
  }
}

void Bones::drawBoneRow(rl::Rectangle r, const boneRow& row) const {
  // The row's cells left to right, as a row layout with gapTight inside at
  // the sides and between cells: the mark, the indent, the name (weight 3,
  // at least 44 px) and the part (weight 2).
  const float g = theme::GapTight;
  const float indent = float(std::max(row.depth, 0)) * kIndent;
  const float markX = r.x + g;
  const float nameX = markX + kMark + g + indent + g;
  const float free = std::max(0.0f, r.width - 2 * g - kMark - indent - 3 * g);
  float nameW = free * 3 / 5;
  if (nameW < kNameMin) nameW = std::min(kNameMin, free);
  const float partW = std::max(0.0f, free - nameW);
  const float partX = nameX + nameW + g;
  if (row.bound) {
    const rl::Color c = row.id == bones.Lead ? theme::TextLabel() : theme::TextNote();
    ui::DrawIconSized(kBoundMark, {markX, r.y + (r.height - kMark) / 2, kMark, kMark}, kMark, c);
  }
  const rl::Color nameCol = bones.Has(row.id) ? theme::TextPrimary() : theme::TextLabel();
  ui::drawTextAt(kNameSize, false, nameX, r.y + (r.height - kNameSize) / 2, ui::EllipsizeTail(row.name, nameW),
                 nameCol);
  if (!row.part.empty() && partW > 0) {
    const std::string_view t = ui::EllipsizeTailAt(kPartSize, row.part, partW);
    ui::drawTextAt(kPartSize, false, partX + partW - ui::TextWidthAt(kPartSize, t),
                   r.y + (r.height - kPartSize) / 2, t, theme::TextNote());
  }
}

}  // namespace views
