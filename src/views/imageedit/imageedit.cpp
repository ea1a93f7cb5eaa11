// The image editor's state, the operations that change it, and the dialog
// around the viewport and the panel: the failed view, the name row, the
// action row with its summary, the keys, the preview's upkeep and the
// full-size render on Accept.
#include "views/imageedit/imageedit.h"

#include <algorithm>
#include <cmath>

#include "base/file.h"
#include "base/sprintf.h"
#include "i18n/i18n.h"
#include "keys/keys.h"
#include "rl/rl3d.h"
#include "theme/theme.h"
#include "ui/buttons.h"
#include "ui/context.h"
#include "ui/ids.h"
#include "ui/modal.h"
#include "ui/scratch.h"
#include "ui/text.h"
#include "ui/toggles.h"
#include "views/common/forms.h"

namespace views {
namespace {

// Lets aspectKeyFor match a ratio that has been inverted, or inverted twice, by quarter turns,
// where an exact comparison could miss by a rounding step.
constexpr double kRatioTolerance = 1e-9;

// The picture reduced (nearest pixel) so that neither side passes side.
rl::Image reduceTo(const rl::Image& img, int side) {
  // One scale for both sides keeps the shape. For example, 20000×10000 with side 16384 gives s =
  // 0.8192 and a 16384×8192 copy. The clamps keep at least one pixel on a very thin picture.
  const double s = std::min(double(side) / img.width, double(side) / img.height);
  rl::Image out;
  out.width = std::clamp(int(img.width * s), 1, side);
  out.height = std::clamp(int(img.height * s), 1, side);
  out.data.resize(size_t(out.width) * size_t(out.height) * 4);
  for (int y = 0; y < out.height; y++) {
    // Each output row samples the source row under its centre; the min keeps rounding from reading
    // one row past the end. With height 10000 reduced to 8192 rows, row 8191 reads (8191.5 × 10000
    // / 8192) = 9999.
    const int sy = std::min(img.height - 1, int((y + 0.5) * img.height / out.height));
    for (int x = 0; x < out.width; x++) {
      const int sx = std::min(img.width - 1, int((x + 0.5) * img.width / out.width));
      // Four bytes are one RGBA pixel, copied whole from the chosen source pixel.
      std::memcpy(&out.data[(size_t(y) * out.width + x) * 4], &img.data[(size_t(sy) * img.width + sx) * 4], 4);
    }
  }
  return out;
}

// Only spaces and tabs are trimmed; other whitespace stays in the name.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// ---- free helpers ----

rl::Texture2D uploadNRGBA(const rl::Image& img) {
  // rl::Image rows are always tight (stride = 4 × width): the texture is
  // made straight from them, without a blank image and a second copy.
  return rl::LoadTextureFromImage(img);
}

// Negative sides count as zero. The buffer is resized only when its length differs, so repeated
// preview updates of one size reuse it. Nothing is copied when the image holds fewer bytes than
// its sides claim.
void fillColorBuf(std::vector<rl::Color>& buf, const rl::Image& img) {
  const size_t n = size_t(std::max(0, img.width)) * size_t(std::max(0, img.height));
  if (buf.size() != n) buf.resize(n);
  if (n && img.data.size() >= n * 4) std::memcpy(buf.data(), img.data.data(), n * 4);
}

// Bilinear applies when either side exceeds kEditPreviewRow.
int previewSampling(int w, int h) {
  return w > kEditPreviewRow || h > kEditPreviewRow ? rl::TEXTURE_FILTER_BILINEAR : rl::TEXTURE_FILTER_POINT;
}

// The indexes here are the values of aspectIdx and aspectKeyFor. Ratio 0 means free and -1 means
// the source's own.
std::span<const editAspect> editAspects() {
  static constexpr editAspect kList[] = {
      {i18n::Mark("Free"), 0}, {i18n::Mark("Square"), 1}, {"3:2", 1.5},
      {"4:3", 4.0 / 3.0},      {"16:9", 16.0 / 9.0},      {i18n::Mark("Source"), -1},
  };
  return kList;
}

std::string_view aspectTip(int i) {
  const auto list = editAspects();
  // An index outside the list gives an empty tip.
  if (i < 0 || i >= int(list.size())) return {};
  const double r = list[size_t(i)].ratio;
  if (r == 0) return i18n::TV("drag the frame to any shape");
  if (r == 1) return i18n::TV("a square, which is what a tiling brush texture usually wants");
  if (r < 0) return i18n::TV("the shape the source file already is");
  const std::string_view label = list[size_t(i)].label;
  return ui::KeptText([label] { return i18n::Tf("lock the frame to %s", label); }, label);
}

// Tries denominators 1 to 32 and takes the first whose multiple of r is within 0.004 × q of a
// whole number, a relative error of 0.004 on r. For 1.5, q = 1 misses (off by 0.5) and q = 2 gives
// 3 exactly, so the result is "3:2"; 0.5625 first fits at q = 16, giving "9:16". Not-above-zero,
// NaN and infinite ratios give "any".
std::string ratioLabel(double r) {
  if (!(r > 0) || !std::isfinite(r)) return "any";
  for (int q = 1; q <= 32; q++) {
    const double p = std::round(q * r);
    // p ≥ 1 rejects ratios too small to show as a whole number, and p < 1e9 keeps the printed
    // value in range.
    if (p >= 1 && std::abs(q * r - p) < 0.004 * q && p < 1e9) return base::Sprintf("%d:%d", int64_t(p), q);
  }
  return base::Sprintf("%.2f:1", r);
}

std::string_view followNote(bool following, int limit) {
  if (!following) return i18n::TV("a size you set, whatever the crop");
  return ui::KeptText([limit] { return i18n::Tf("the crop's own pixels, up to %d", limit); }, limit);
}

std::string_view samplingNote(bool smooth) { return smooth ? i18n::TV("blended") : i18n::TV("hard pixels"); }

// ---- opening and closing ----

std::string ImageEditor::worded(const base::Error& e) const { return req.Word ? req.Word(e) : e.What(); }

// The old textures are freed first because begin replaces every field, and overwritten texture ids
// would otherwise never be unloaded.
void ImageEditor::Open(const ImageRequest& r) {
  release();
  auto s = imgedit::Load(r.Path);
  if (!s) {
    begin(r, std::nullopt);
    // err is set after begin, since begin resets it with the rest of the state.
    err = worded(s.error());
    return;
  }
  begin(r, std::move(*s));
  const int limit = rl::GetMaxTextureSize();
  const rl::Image& img = src->Img;
  // A picture wider or taller than the GPU takes is shown from a reduced
  // copy, drawn at the picture's own size; the source stays whole.
  if (limit > 0 && (img.width > limit || img.height > limit)) {
    tex = uploadNRGBA(reduceTo(img, limit));
  } else {
    tex = uploadNRGBA(img);
  }
  // A zero id means the upload failed; only a real texture gets the hard-pixel filter.
  if (tex.id) rl::SetTextureFilter(tex, rl::TEXTURE_FILTER_POINT);
}

void ImageEditor::begin(const ImageRequest& r, std::optional<imgedit::Source> s) {
  // Building a fresh editor resets every field, including zoom, notes, err, both button caches and
  // rev.
  ImageEditor fresh;
  fresh.open = true;
  fresh.req = r;
  fresh.src = std::move(s);
  // Textures are released before begin; the buffer goes with the rest.
  *this = std::move(fresh);
  // Without a source only open, req and the reset defaults remain, which is all the failed view
  // reads.
  if (!src) return;
  name = req.Name.empty() ? src->Name : req.Name;
  tr = imgedit::Transform{};
  tr.Crop = imgedit::FullCrop(src->W, src->H, 0);
  syncOutput();
}

void ImageEditor::release() {
  if (tex.id) rl::UnloadTexture(tex);
  if (preview.id) rl::UnloadTexture(preview);
  tex = {};
  preview = {};
  prevW = prevH = 0;
  // Swapping with an empty vector frees the buffer's capacity, which clear would keep.
  std::vector<rl::Color>().swap(prevBuf);
}

void ImageEditor::Close() {
  open = false;
  release();
  // The picture's pixels go with the dialog.
  src.reset();
}

// ---- the state's operations ----

int ImageEditor::maxSide() const {
  // A MaxSide outside 1..kMaxOutSide falls back to kMaxOutSide.
  return req.MaxSide >= 1 && req.MaxSide <= imgedit::kMaxOutSide ? req.MaxSide : imgedit::kMaxOutSide;
}

// The crop is clamped into this rectangle, the full crop of the picture turned by the current
// angle.
imgedit::Rect ImageEditor::bounds() const {
  if (!src) return {};
  return imgedit::FullCrop(src->W, src->H, tr.Angle);
}

std::pair<double, double> ImageEditor::frameSize() const {
  if (!src) return {0, 0};
  return imgedit::RotatedSize(src->W, src->H, tr.Angle);
}

void ImageEditor::syncOutput() {
  // While following, the output size comes from the crop, fitted under maxSide; otherwise the
  // user's size is only clamped.
  if (followCrop) {
    std::tie(tr.OutW, tr.OutH) = imgedit::FitOutput(tr.Crop, maxSide());
  } else {
    std::tie(tr.OutW, tr.OutH) = imgedit::ClampOut(tr.OutW, tr.OutH, maxSide());
  }
}

void ImageEditor::setCrop(const imgedit::Rect& r) {
  // Clearing the note here means any caller that sets a note must set it after setCrop.
  note.clear();
  tr.Crop = imgedit::ClampCrop(r, bounds(), 2);
  syncOutput();
  // Bumping rev is what makes syncPreview render again.
  touch();
}

void ImageEditor::rotateQuarter(int dir) {
  if (!src) return;
  // The old turned frame's size is read before quarter changes, because the crop is mapped out of
  // that frame.
  const auto [rw, rh] = frameSize();
  // The double modulo keeps quarter in 0..3; 0 turned by -1 gives (-1 + 4) % 4 = 3.
  quarter = ((quarter + dir) % 4 + 4) % 4;
  tr.Angle = angle();
  const imgedit::Rect c = tr.Crop;
  imgedit::Rect n;
  if (dir > 0) {
    // Clockwise, a point (x, y) goes to (rh − y, x), and width and height swap. For frame 100×50
    // and crop {10, 5, 20, 10}, this gives {35, 10, 10, 20} in a 50×100 frame.
    n = {rh - (c.Y + c.H), c.X, c.H, c.W};
  } else {
    n = {c.Y, rw - (c.X + c.W), c.H, c.W};
  }
  if (aspect > 0) {
    // A locked ratio flips with the turn. 3:2 becomes 2:3, which is not in the list, so aspectIdx
    // becomes -1.
    aspect = 1 / aspect;
    aspectIdx = aspectKeyFor(aspect);
  }
  setCrop(n);
}

void ImageEditor::setFine(double v) {
  // A repeated value, a non-finite value or having no source changes nothing.
  if (!src || !std::isfinite(v) || v == fine) return;
  v = std::clamp(v, -45.0, 45.0);
  const auto [rw, rh] = frameSize();
  const imgedit::Rect c = tr.Crop;
  // The crop's centre is kept at the same fraction of the frame. If the centre is at x 50 of 200
  // (u = 0.25) and the new frame is 220 wide, the centre moves to 55 while the crop keeps its
  // size.
  const double u = rw > 0 ? c.CenterX() / rw : 0.5;
  const double w = rh > 0 ? c.CenterY() / rh : 0.5;
  fine = v;
  tr.Angle = angle();
  const auto [nw, nh] = frameSize();
  setCrop({u * nw - c.W / 2, w * nh - c.H / 2, c.W, c.H});
}

void ImageEditor::resetTransform() {
  if (!src) return;
  quarter = 0;
  fine = 0;
  tr.Angle = 0;
  tr.FlipH = tr.FlipV = false;
  aspect = 0;
  aspectIdx = 0;
  followCrop = true;
  zoom = 1;
  pan = {};
  setCrop(imgedit::FullCrop(src->W, src->H, 0));
  // The note is set after setCrop, which would otherwise clear it.
  note = i18n::T("back to the whole picture");
}

double ImageEditor::resolveAspect(double r) const {
  if (r > 0) return r;
  // The source ratio needs a picture with a positive height. Zero, other negatives and the missing
  // case all mean free.
  if (r == -1 && src && src->H > 0) return double(src->W) / src->H;
  return 0;
}

int ImageEditor::aspectKeyFor(double r) const {
  const auto list = editAspects();
  for (size_t i = 0; i < list.size(); i++)
    if (std::abs(resolveAspect(list[i].ratio) - r) < kRatioTolerance) return int(i);
  return -1;
}

void ImageEditor::pickAspect(int i) {
  const auto list = editAspects();
  if (i < 0 || i >= int(list.size()) || !src) return;
  aspectIdx = i;
  aspect = resolveAspect(list[size_t(i)].ratio);
  note.clear();
  // Free (0) leaves the crop as it is; a positive ratio reshapes the current crop within the
  // bounds.
  if (aspect > 0) setCrop(imgedit::ApplyAspect(tr.Crop, aspect, bounds(), 2));
}

void ImageEditor::fillCrop() {
  if (!src) return;
  // Takes the largest crop inside the turned picture at the locked ratio.
  setCrop(imgedit::LargestInnerCrop(src->W, src->H, tr.Angle, aspect));
  note.clear();
}

void ImageEditor::trimCrop() {
  if (!src) return;
  auto [c, found] = imgedit::TrimCrop(&src->Img, tr, 8);
  if (!found) {
    note = i18n::T("there is nothing opaque here to trim to");
    return;
  }
  // A locked ratio is kept by reshaping the opaque rectangle, which may then reach past it.
  if (aspect > 0) c = imgedit::ApplyAspect(c, aspect, bounds(), 2);
  setCrop(c);
  note = i18n::T("trimmed to the opaque pixels");
}

void ImageEditor::setOutSize(int w, int h, bool widthSet) {
  // Any typed size ends following the crop until resetTransform.
  followCrop = false;
  const double a = tr.Crop.Aspect();
  // With the lock on and a crop shape known, the other side follows the crop. For a 300×200 crop
  // (a = 1.5), a width of 600 gives a height of 400.
  if (sizeLock && a > 0) {
    // Held in range before it becomes an integer.
    auto whole = [](double v) { return int(std::round(std::clamp(v, 1.0, double(imgedit::kMaxOutSide) * 64))); };
    if (widthSet) {
      h = whole(w / a);
    } else {
      w = whole(h * a);
    }
  }
  std::tie(tr.OutW, tr.OutH) = imgedit::ClampOut(w, h, maxSide());
  touch();
}

// ---- texts ----

std::string ImageEditor::scaleNote() const {
  // The negated test also rejects a NaN width. Only the width ratio is used: output 600 from a
  // crop 300 wide says "magnified 2.0x", and 150 says "reduced to 50%".
  if (!(tr.Crop.W > 0)) return {};
  const double s = tr.OutW / tr.Crop.W;
  // Within 1 % of unity counts as 1:1.
  if (std::abs(s - 1) < 0.01) return i18n::T("1:1 pixels");
  if (s > 1) return i18n::Tf("magnified %.1fx", s);
  return i18n::Tf("reduced to %d%%", int64_t(std::round(s * 100)));
}

std::string ImageEditor::aspectNote() const {
  if (!(aspect > 0)) return i18n::T("any shape");
  return i18n::Tf("locked to %s", ratioLabel(aspect));
}

std::string ImageEditor::angleNote() const {
  if (quarter == 0 && fine == 0) return i18n::T("upright");
  // Quarter is shown as a plain count and fine as a signed value with one decimal. Quarter 1 and
  // fine −2.5 give "1 turn -2.5 deg".
  if (fine == 0) return i18n::Tf("%d turn", quarter);
  if (quarter == 0) return i18n::Tf("%+.1f deg", fine);
  return i18n::Tf("%d turn %+.1f deg", quarter, fine);
}

std::string ImageEditor::outputName() const {
  // Falls from the trimmed typed name to the source's name and then to "image", so an accepted
  // result always has a name.
  const std::string_view n = trimBlanks(name);
  if (!n.empty()) return std::string(n);
  if (src && !src->Name.empty()) return src->Name;
  return "image";
}

std::string ImageEditor::summary() const {
  const imgedit::PixelRect c = tr.Crop.Round();
  std::string s = i18n::Tf("-> %d x %d px  from a %d x %d crop", tr.OutW, tr.OutH, c.W, c.H);
  // At the cap the request's note is shown instead of "smoothed", so the two never appear
  // together.
  if (tr.OutW == maxSide() || tr.OutH == maxSide()) {
    if (!req.CapNote.empty()) s += "  ·  " + req.CapNote;
  } else if (tr.Smooth) {
    s += "  ·  " + i18n::T("smoothed");
  }
  return s;
}

// ---- the result ----

void ImageEditor::finish(ImageResult& res) {
  if (!src) return;
  auto img = imgedit::Render(&src->Img, tr);
  // On failure the note carries the error, and res stays not done, so the dialog stays open.
  if (!img) {
    note = worded(img.error());
    return;
  }
  res.Img = std::move(*img);
  res.Name = outputName();
  res.Done = true;
  res.Accepted = true;
}

void ImageEditor::syncPreview() {
  if (!src) return;
  // Renders only after a change, or when there is no preview texture yet.
  if (prevRev == rev && preview.id) return;
  // rev is recorded before rendering, so a failed render is not retried every frame.
  prevRev = rev;
  // The preview has the output's shape, fitted under kEditPreviewMax.
  const auto [pw, ph] = imgedit::FitOutput({0, 0, double(tr.OutW), double(tr.OutH)}, kEditPreviewMax);
  imgedit::Transform t = tr;
  t.OutW = pw;
  t.OutH = ph;
  auto img = imgedit::Render(&src->Img, t);
  if (!img) return;  // the old preview stays until the next change
  // At an unchanged size the existing texture is refilled in place through prevBuf. A new size
  // replaces the texture and drops the buffer until the next in-place update.
  if (preview.id && prevW == pw && prevH == ph) {
    fillColorBuf(prevBuf, *img);
    rl::UpdateTexture(preview, std::span<const rl::Color>(prevBuf));
    return;
  }
  if (preview.id) rl::UnloadTexture(preview);
  preview = uploadNRGBA(*img);
  if (preview.id) rl::SetTextureFilter(preview, previewSampling(pw, ph));
  prevW = pw;
  prevH = ph;
  std::vector<rl::Color>().swap(prevBuf);
}

// ---- the dialog ----

ImageResult ImageEditor::Draw(ui::Context& ctx, rl::Rectangle screen) {
  ImageResult res;
  if (!open) return res;
  // Read before any widget runs, so a key that ends a text edit this frame is not also taken as a
  // dialog key.
  keysBlocked_ = ctx.EditingAny();
  ui::ModalSpec spec;
  spec.Title = req.Title;
  spec.Note = req.Hint;
  spec.W = kEditModalW;
  spec.H = kEditModalH;
  spec.FracW = 0.78f;
  spec.FracH = 0.86f;
  spec.Margin = ui::kModalMargin;
  const rl::Rectangle body = ui::BeginModal(ctx, screen, spec).second;
  // Without a source only the error, the Close button and cancel are offered.
  if (!src) {
    drawFailed(ctx, body, res);
    return res;
  }
  syncPreview();
  // Two WidgetH rows are split off, one for the actions and one for the name; the rest is shared
  // between the viewport and a panel kEditPanelW plus Pad wide.
  const auto [rest, actions] = ui::ModalRow(body, theme::WidgetH);
  const auto [content, nameRow] = ui::ModalRow(rest, theme::WidgetH);
  const auto [view, side] = ui::SplitRight(content, kEditPanelW + theme::Pad);
  if (view.width > 0 && view.height > 0) drawViewport(ctx, view);
  const rl::Rectangle panelR{side.x + theme::Pad, side.y, std::max(0.0f, side.width - theme::Pad), side.height};
  if (panelR.width > 0 && panelR.height > 0) drawPanel(ctx, panelR);
  drawNameRow(ctx, nameRow);
  drawActions(ctx, actions, res);
  handleKeys(ctx, res);
  return res;
}

const ImageEditor::buttonRow& ImageEditor::placeButtons(buttonRow& c, rl::Rectangle row,
                                                        std::span<const float> widths) {
  const auto same = [](rl::Rectangle a, rl::Rectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  // At most two buttons fit the cache. The layout is solved again only when the row, the count or
  // a width changes.
  const size_t n = std::min(widths.size(), c.widths.size());
  if (c.n == n && same(c.row, row) && std::equal(widths.begin(), widths.begin() + long(n), c.widths.begin()))
    return c;
  c.row = row;
  c.n = n;
  std::copy(widths.begin(), widths.begin() + long(n), c.widths.begin());
  const auto [label, buttons] = ui::ModalButtonRow(widths.first(n), row);
  c.label = label;
  // A button the toolkit did not place gets an empty rectangle.
  for (size_t i = 0; i < n; i++) c.buttons[i] = i < buttons.size() ? buttons[i] : rl::Rectangle{};
  return c;
}

void ImageEditor::drawFailed(ui::Context& ctx, rl::Rectangle body, ImageResult& res) {
  const float errW = std::max(0.0f, body.width - 2 * theme::Pad);
  ui::TextAtSize(body.x + theme::Pad, body.y + theme::Pad, ui::EllipsizeTail(err, errW), 13, theme::Pink);
  const rl::Rectangle row = ui::ModalRow(body, theme::WidgetH).second;
  const std::string_view close = i18n::TV("Close");
  const float w[] = {ui::ModalButtonW(close)};
  const buttonRow& b = placeButtons(failRow_, row, w);
  const std::string_view why = i18n::TV("nothing to edit — pick another file");
  ui::Text(b.label, ui::EllipsizeTail(why, std::max(0.0f, b.label.width - 2 * theme::Pad)), theme::TextLabel());
  if (ctx.Button("imgeditor.failclose", b.buttons[0], close)) res.Done = true;
  // The modal's cancel action closes the failed view like the button.
  if (!keysBlocked_ && ctx.ActionPressed(keys::CtxModal, "modal.cancel")) res.Done = true;
}

void ImageEditor::drawNameRow(ui::Context& ctx, rl::Rectangle row) {
  const float lw = keptFieldLabelW();
  ui::Text({row.x, row.y, lw, row.height}, i18n::TV("Name"), theme::TextLabel());
  // The name field is at most 320 wide, and the source line uses whatever is left after it.
  const rl::Rectangle field{row.x + lw, row.y, std::min(320.0f, std::max(0.0f, row.width - lw)), row.height};
  auto [typed, committed] = ctx.TextInput("imgeditor.name", field, name, i18n::TV("name"));
  // The typed text is kept only while editing or on commit.
  if (ctx.Editing("imgeditor.name") || committed) name = std::move(typed);
  ctx.Tooltip("imgeditor.name", i18n::TV("what this will be called; the extension is added for you"));
  const float x = field.x + field.width + theme::Pad;
  const float w = row.x + row.width - x - 2 * theme::Pad;
  if (w <= 0 || !src) return;
  const imgedit::Source& s = *src;
  // The line is remade only when the path, the size or the format changes.
  const std::string_view from = ui::KeptText(
      [&] { return i18n::Tf("from %s  ·  %dx%d px  ·  %s", base::BaseName(req.Path), s.W, s.H, s.Format); },
      req.Path, s.W, s.H, s.Format);
  ui::Text({x, row.y, w, row.height}, ui::EllipsizeTail(from, w), theme::TextLabel());
}

void ImageEditor::drawActions(ui::Context& ctx, rl::Rectangle row, ImageResult& res) {
  const std::string_view accept = req.Accept.empty() ? i18n::TV("Insert") : std::string_view(req.Accept);
  const std::string_view cancel = i18n::TV("Cancel");
  const float w[] = {ui::ModalButtonW(accept), ui::ModalButtonW(cancel)};
  const buttonRow& b = placeButtons(actionRow_, row, w);
  const rl::Rectangle label = b.label;
  const float tw = std::max(0.0f, label.width - 2 * theme::Pad);
  // A pending note replaces the summary until the next crop change clears it.
  if (!note.empty()) {
    ui::Text(label, ui::EllipsizeTail(note, tw), theme::Yellow);
  } else {
    const imgedit::PixelRect c = tr.Crop.Round();
    const std::string_view line = ui::KeptText([this] { return summary(); }, tr.OutW, tr.OutH, c.W, c.H, tr.Smooth,
                                               maxSide(), req.CapNote);
    ui::Text(label, ui::EllipsizeTail(line, tw), theme::Green);
  }
  const auto& buttons = b.buttons;
  ui::ButtonOpts a;
  a.Primary = true;
  a.Tip = i18n::TV("render the crop at the size on the right and hand it over  ( Enter )");
  if (ctx.ButtonOpts("imgeditor.accept", buttons[0], accept, a)) finish(res);
  ui::ButtonOpts c;
  c.Tip = i18n::TV("throw this away and leave the library alone  ( Esc )");
  // The button is drawn before Done is tested, so it always shows. If Accept finished this frame,
  // the click on Cancel does not undo the result.
  if (ctx.ButtonOpts("imgeditor.cancel", buttons[1], cancel, c) && !res.Done) {
    res = {};
    res.Done = true;
  }
}

void ImageEditor::handleKeys(ui::Context& ctx, ImageResult& res) {
  // Keys are ignored during or just after a text edit, and once a button has ended the frame. Only
  // the first matching action runs.
  if (keysBlocked_ || ctx.EditingAny() || res.Done) return;
  const keys::Context k = keys::CtxImageEditor;
  if (ctx.ActionPressed(k, "image.cancel")) {
    res = {};
    res.Done = true;
  } else if (ctx.ActionPressed(k, "image.accept") || ctx.ActionPressed(k, "image.acceptAlt")) {
    finish(res);
  } else if (ctx.ActionPressed(k, "image.rotateCCW")) {
    rotateQuarter(-1);
  } else if (ctx.ActionPressed(k, "image.rotateCW")) {
    rotateQuarter(1);
  } else if (ctx.ActionPressed(k, "image.flipH")) {
    // Flips bump rev so the preview follows. Zoom and pan below change only the view, so they do
    // not.
    tr.FlipH = !tr.FlipH;
    touch();
  } else if (ctx.ActionPressed(k, "image.flipV")) {
    tr.FlipV = !tr.FlipV;
    touch();
  } else if (ctx.ActionPressed(k, "image.zoomReset")) {
    zoom = 1;
    pan = {};
  }
}

}  // namespace views
