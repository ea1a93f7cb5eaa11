/*
 * Creates documents and layers, turns titles into file-name slugs, and keeps the revision counters
 * and dirty rectangles that tell views and the model what changed. New fills in defaults and one
 * layer, then records a saved state. SetTitle and SetSlug pass text through Slugify. The Touch
 * calls raise revisions, the Take calls hand out the changed areas and reset them, and MarkSaved
 * copies the revisions as saved and empties the history.
 */
#include "doc/document.h"

#include <utf8proc.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "base/utf8.h"

namespace doc {

std::unique_ptr<Document> New(int w, int h) {
  auto d = std::make_unique<Document>();
  d->Title = "untitled";
  d->Slug = "untitled";
  d->SlugAuto = true;
  d->W = w;
  d->H = h;
  d->Palette = std::make_shared<doc::Palette>(FallbackPalette());
  d->Sym = DefaultSymmetry(w, h);
  d->Layers.push_back(d->newLayer("base", 2));
  d->Active = 0;
  // Done last, so the saved record is of the finished new document.
  d->rememberSaved();
  return d;
}

std::unique_ptr<Layer> Document::newLayer(std::string name, int depth) {
  auto l = std::make_unique<Layer>();
  // Pre-increment: the first layer gets ID 1, and the counter only rises.
  l->ID = ++nextLayerID_;
  l->Name = std::move(name);
  l->Depth = depth;
  // Negative sides count as 0, which gives no cells.
  l->Pixels.assign(size_t(std::max(W, 0)) * size_t(std::max(H, 0)), Color{});
  return l;
}

// ---- identity ------------------------------------------------------------

namespace {

// White space as a forgiving text reader sees it (Unicode White_Space).
bool isSpaceRune(char32_t c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::u32string_view trimRunes(std::u32string_view s) {
  while (!s.empty() && isSpaceRune(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceRune(s.back())) s.remove_suffix(1);
  return s;
}

const std::unordered_map<char32_t, const char*>& foldTable() {
  // Built on first use; each character of a row maps to that row's text, so ß folds to "ss".
  static const std::unordered_map<char32_t, const char*> table = [] {
    static const struct {
      const char* text;
      const char* chars;
    } rows[] = {
        {"a", "àáâãäåāăą"}, {"c", "çćĉċč"},     {"d", "ďđ"},         {"e", "èéêëēĕėęě"},
        {"g", "ĝğġģ"},       {"h", "ĥħ"},        {"i", "ìíîïĩīĭįı"},  {"j", "ĵ"},
        {"k", "ķĸ"},         {"l", "ĺļľŀł"},     {"n", "ñńņňŉŋ"},     {"o", "òóôõöøōŏő"},
        {"r", "ŕŗř"},        {"s", "śŝşš"},      {"t", "ţťŧ"},        {"u", "ùúûüũūŭůűų"},
        {"w", "ŵ"},          {"y", "ýÿŷ"},       {"z", "źżž"},        {"ae", "æ"},
        {"oe", "œ"},         {"ss", "ß"},        {"th", "þ"},         {"dh", "ð"},
        {"ij", "ĳ"},
    };
    std::unordered_map<char32_t, const char*> m;
    for (const auto& r : rows)
      for (char32_t c : base::DecodeUTF8(r.chars)) m[c] = r.text;
    return m;
  }();
  return table;
}

std::u32string trimmed(std::string_view text) {
  std::u32string runes = base::DecodeUTF8(text);
  return std::u32string(trimRunes(runes));
}

}  // namespace

std::string Slugify(std::string_view text) {
  const auto& fold = foldTable();
  std::string out;
  bool sep = false;
  for (char32_t c : trimmed(text)) {
    // Lowering first lets upper-case letters find the lower-case fold table, so É folds to "e".
    c = char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      out.push_back(char(c));
      sep = false;
    } else if (auto it = fold.find(c); it != fold.end()) {
      out += it->second;
      sep = false;
    } else if (!out.empty() && !sep) {
      out.push_back('_');
      sep = true;
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

void Document::SetTitle(std::string_view title) {
  std::string t = base::EncodeUTF8(trimmed(title));
  // Blank titles are ignored; the slug follows the title only while SlugAuto holds.
  if (t.empty()) return;
  Title = std::move(t);
  if (SlugAuto) Slug = Slugify(Title);
}

void Document::SetSlug(std::string_view text) {
  std::string s = Slugify(text);
  if (s.empty()) return;
  Slug = std::move(s);
  // A chosen slug stops SetTitle from replacing it.
  SlugAuto = false;
}

// ---- revisions -----------------------------------------------------------

uint64_t Document::nextSerial() {
  // Shared by every document of the run; the first serial is 1.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

void Document::Touch() {
  rev_++;
  shapeRev_++;
  surfWhole_ = true;
  // Touch marks everything: content and shape revisions, the whole composite and the whole canvas
  // for the model sync.
  dirty_ = Rect::Of(0, 0, std::max(W, 0), std::max(H, 0));
}

void Document::TouchShape() {
  rev_++;
  shapeRev_++;
  surfWhole_ = true;
}

void Document::TouchPaint() {
  rev_++;
  surfWhole_ = true;
  dirty_ = Rect::Of(0, 0, std::max(W, 0), std::max(H, 0));
}

void Document::touchCells() {
  rev_++;
  // The shape revision rises only after writes that set shapeDirty_, and clearing the flag keeps
  // it to one rise per such change.
  if (shapeDirty_) {
    shapeRev_++;
    shapeDirty_ = false;
  }
}

Rect Document::TakeDirty() {
  Rect r = dirty_;
  dirty_ = {};
  return r;
}

Document::CompositeChange Document::TakeCompositeDirty() {
  CompositeChange c{surfDirty_, surfWhole_};
  surfDirty_ = {};
  surfWhole_ = false;
  return c;
}

void Document::MarkSaved() {
  savedRev_ = rev_;
  savedDispRev_ = dispRev_;
  savedRigRev_ = rigRev_;
  // Both stacks go, so no undo leads back past this save.
  hist_.undo.clear();
  hist_.redo.clear();
  hist_.bytes = 0;
  // Called after the revisions are copied, so the record matches a document that is not Dirty.
  rememberSaved();
}

std::vector<std::string> Document::UsedMediaIDs() const {
  // An absent set gives an empty list; a present one gives its ids sorted.
  return UsedMedia ? std::vector<std::string>(UsedMedia->begin(), UsedMedia->end()) : std::vector<std::string>{};
}

std::vector<std::string> Document::UsedPaletteIDs() const {
  return UsedPalettes ? std::vector<std::string>(UsedPalettes->begin(), UsedPalettes->end())
                      : std::vector<std::string>{};
}

void Document::ForgetUses() {
  UsedMedia.reset();
  UsedPalettes.reset();
}

void Document::noteUse() {
  // A texture is noted only while the texture brush is in hand with one chosen; each set is
  // created on its first use.
  if (Tool.Kind == ToolKind::TextureBrush && !Tool.TextureID.empty()) {
    if (!UsedMedia) UsedMedia.emplace();
    UsedMedia->insert(Tool.TextureID);
  }
  if (!PaletteID.empty()) {
    if (!UsedPalettes) UsedPalettes.emplace();
    UsedPalettes->insert(PaletteID);
  }
}

}  // namespace doc
