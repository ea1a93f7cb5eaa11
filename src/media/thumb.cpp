#include "media/thumb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "base/file.h"
#include "base/json.h"
#include "base/sprintf.h"
#include "base/timefmt.h"
#include "config/config.h"
#include "imgedit/imgedit.h"
#include "rl/core/image.h"

namespace media {
namespace {

constexpr int64_t kNano = 1'000'000'000;

// Nanoseconds since 1970 of seconds and nanoseconds, held at the ends of the
// 64-bit range (years past 2262 do not fit).
int64_t Nanos(int64_t sec, int64_t nsec) {
  if (sec > INT64_MAX / kNano - 1) return INT64_MAX;
  if (sec < INT64_MIN / kNano + 1) return INT64_MIN;
  return sec * kNano + nsec;
}

// The size and modification time of a file.
bool StatFile(const std::string& path, int64_t* size, int64_t* mod) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *size = int64_t(st.st_size);
  *mod = Nanos(int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec));
  return true;
}

constexpr const char* kIndex = "index.json";

}  // namespace

namespace detail {

std::string FormatNanoTime(int64_t ns) {
  int64_t sec = ns / kNano, frac = ns % kNano;
  if (frac < 0) {
    frac += kNano;
    --sec;
  }
  std::string text = base::FormatRFC3339(sec);  // ends in "Z"
  if (frac == 0) return text;
  std::string digits = std::to_string(frac);
  digits.insert(0, 9 - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  text.insert(text.size() - 1, "." + digits);
  return text;
}

std::optional<int64_t> ParseNanoTime(std::string_view text) {
  auto sec = base::ParseRFC3339(text);
  if (!sec) return std::nullopt;
  int64_t frac = 0;
  if (text.size() > 20 && text[19] == '.') {
    int64_t scale = kNano;
    for (size_t i = 20; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      scale /= 10;
      frac += (text[i] - '0') * scale;  // digits past the ninth add 0
    }
  }
  return Nanos(*sec, frac);
}

std::map<std::string, ThumbEntry, std::less<>> ParseIndex(std::string_view text, std::string_view name,
                                                         std::vector<std::string>* notices) {
  std::map<std::string, ThumbEntry, std::less<>> out;
  auto j = base::ParseJson(text);
  if (!j || !j->is_object()) return out;
  const auto version = j->find("version");
  if (version == j->end() || !version->is_number_integer() || *version != 1) return out;
  const auto entries = j->find("entries");
  if (entries == j->end() || !entries->is_array()) return out;
  int badIDs = 0;
  for (const base::Json& e : *entries) {
    if (!e.is_object()) continue;
    ThumbEntry t;
    t.ID = base::JsonString(e, "id");
    t.SrcSize = base::JsonInt(e, "srcSize", -1);
    auto when = ParseNanoTime(base::JsonString(e, "srcTime"));
    const int64_t w = base::JsonInt(e, "w"), h = base::JsonInt(e, "h");
    // An id names the thumbnail's file: one that could name a file outside
    // the folder (a path, "..", a hidden name) never reaches the disk.
    if (!t.ID.empty() && !base::ValidID(t.ID)) {
      ++badIDs;
      continue;
    }
    // An entry that cannot be right is left out; its picture is rendered again.
    if (t.ID.empty() || t.SrcSize < 0 || !when || w < 1 || h < 1 || w > kThumbSide || h > kThumbSide) continue;
    t.SrcTime = *when;
    t.W = int(w);
    t.H = int(h);
    out[t.ID] = std::move(t);
  }
  if (badIDs > 0 && notices) {
    notices->push_back(base::Sprintf(badIDs == 1 ? "%s: %d entry whose id is not a plain file name was left out"
                                                 : "%s: %d entries whose ids are not plain file names were left out",
                                     name, badIDs));
  }
  return out;
}

}  // namespace detail

Thumbs::Thumbs(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  const std::string index = base::JoinPath(dir_, kIndex);
  auto text = base::ReadFileText(index, kThumbIndexLimit);
  if (!text) {
    // A missing index is a fresh cache; anything else is said, and the
    // thumbnails are made again.
    if (!text.error().Is(base::ErrKind::NotFound)) notices_.push_back(base::Sprintf("thumbnails: %s", text.error().What()));
    return;
  }
  fresh_ = detail::ParseIndex(*text, index, &notices_);
  if (!notices_.empty()) dirty_ = true;  // the next write leaves the bad entries out
}

std::unique_ptr<Thumbs> NewThumbs() {
  auto dir = config::ThumbsDir();
  if (!dir) return std::make_unique<Thumbs>();
  return NewThumbsIn(std::move(*dir));
}

std::unique_ptr<Thumbs> NewThumbsIn(std::string dir) { return std::make_unique<Thumbs>(std::move(dir)); }

std::string Thumbs::pathOf(std::string_view id) const { return base::JoinPath(dir_, std::string(id) + ".png"); }

const ThumbEntry* Thumbs::Entry(std::string_view id) const {
  auto it = fresh_.find(id);
  return it == fresh_.end() ? nullptr : &it->second;
}

bool Thumbs::Ready(std::string_view id) const { return Entry(id) != nullptr; }

std::optional<int64_t> Thumbs::Rev(std::string_view id) const {
  const ThumbEntry* e = Entry(id);
  if (!e) return std::nullopt;
  return e->SrcTime ^ e->SrcSize;
}

void Thumbs::Refresh(std::span<const ThumbSource> sources) {
  if (dir_.empty()) return;
  pending_.clear();
  std::map<std::string_view, bool> live;
  for (const ThumbSource& s : sources) {
    live[s.ID] = true;
    int64_t size = 0, mod = 0;
    if (!StatFile(s.Path, &size, &mod)) continue;
    const ThumbEntry* e = Entry(s.ID);
    if (e && e->SrcSize == size && e->SrcTime == mod) continue;
    pending_.push_back(thumbJob{s.ID, s.Path, size, mod});
  }
  for (auto it = fresh_.begin(); it != fresh_.end();) {
    if (live.contains(it->first)) {
      ++it;
      continue;
    }
    // Through the folder's descriptor, by a name checked when it was read.
    (void)base::RemoveIn(dir_, it->first + ".png");
    it = fresh_.erase(it);
    dirty_ = true;
  }
}

namespace {
std::chrono::steady_clock::time_point (*thumbNow)() = std::chrono::steady_clock::now;
}  // namespace

void Thumbs::SetClockForTesting(std::chrono::steady_clock::time_point (*now)()) {
  thumbNow = now ? now : std::chrono::steady_clock::now;
}

bool Thumbs::StepFor(std::chrono::nanoseconds budget) {
  if (dir_.empty()) return false;
  const auto deadline = thumbNow() + budget;
  while (!pending_.empty()) {
    const thumbJob job = std::move(pending_.front());
    pending_.pop_front();
    render(job);
    if (thumbNow() > deadline) break;
  }
  if (pending_.empty()) writeIndex();
  return !pending_.empty();
}

void Thumbs::render(const thumbJob& job) {
  // Any failure drops the job quietly; the next refresh queues it again.
  if (!base::ValidID(job.id)) return;
  auto src = imgedit::Load(job.src);
  if (!src) return;
  imgedit::Transform t;
  t.Crop = imgedit::FullCrop(src->W, src->H, 0);
  std::tie(t.OutW, t.OutH) = imgedit::FitOutput(t.Crop, kThumbSide);
  t.Smooth = t.OutW < src->W || t.OutH < src->H;
  auto img = imgedit::Render(&src->Img, t);
  if (!img) return;
  // Thumbnails are small and rewritten whenever their source changes: the
  // fastest compression keeps a frame's slice short.
  auto png = rl::EncodePNG(*img, 1);
  if (!png) return;
  if (!base::WriteAtomic(pathOf(job.id), *png)) return;
  fresh_[job.id] = ThumbEntry{job.id, job.size, job.mod, t.OutW, t.OutH};
  dirty_ = true;
}

void Thumbs::writeIndex() {
  if (!dirty_ || dir_.empty()) return;
  base::Json entries = base::Json::array();
  for (const auto& [id, e] : fresh_) {
    base::Json o = base::Json::object();
    o["id"] = e.ID;
    o["srcSize"] = e.SrcSize;
    o["srcTime"] = detail::FormatNanoTime(e.SrcTime);
    o["w"] = e.W;
    o["h"] = e.H;
    entries.push_back(std::move(o));
  }
  base::Json index = base::Json::object();
  index["version"] = 1;
  index["entries"] = std::move(entries);
  auto text = base::DumpJsonCompact(index);
  if (!text) return;
  if (base::WriteAtomic(base::JoinPath(dir_, kIndex), *text)) dirty_ = false;
}

void Thumbs::Close() { writeIndex(); }

base::Result<rl::Image> Thumbs::Load(std::string_view id) {
  auto it = fresh_.find(id);
  if (it == fresh_.end()) return base::Fail(base::ErrorfK(base::ErrKind::NotFound, "media: no thumbnail for %q yet", id));
  // A missing or damaged file leaves the index (without marking it changed:
  // the next refresh queues the picture again because it has no entry).
  auto bytes = base::ReadFile(pathOf(id), kThumbFileLimit, true);
  if (!bytes) {
    fresh_.erase(it);
    return base::Fail(bytes.error());
  }
  auto img = rl::LoadImageFromMemory(rl::ImageFormat::Png, *bytes);
  if (!img) {
    fresh_.erase(it);
    return base::Fail(img.error());
  }
  return img;
}

}  // namespace media
