// Filming an animation phrase: its length, how many whole loops fit, why
// there is nothing to film, and the rig parts' placements frame by frame.
#include "doc/document.h"
#include "i18n/i18n.h"
#include "views/anim/anim.h"
#include "views/recorder/record.h"

namespace views {

namespace {

// The longest film a phrase is looped to, in seconds.
constexpr float kMaxPhraseFilmSecs = 20;
constexpr int kMaxLoops = 16;

}  // namespace

float PhraseSeconds(const doc::Document& d) {
  const auto [phrase, timing] = animPhrase(d);
  if (!phrase) return 0;
  return float(timing.Seconds(phrase->Length(timing)));
}

float PhraseRecordSecs(float phraseSecs, int loops) {
  if (loops <= 0) loops = 1;
  if (loops > kMaxLoops) loops = kMaxLoops;
  if (!(phraseSecs > 0)) return 0;
  while (loops > 1 && float(loops) * phraseSecs > kMaxPhraseFilmSecs) --loops;
  return phraseSecs * float(loops);
}

std::string_view WhyNoPhraseToFilm(const doc::Document* d) {
  if (!d || !d->Rig || d->Rig->Bones.empty()) return i18n::TV("this drawing has no bones yet");
  const auto [phrase, timing] = animPhrase(*d);
  if (!phrase) return i18n::TV("there is no phrase to play");
  if (phrase->Keys.empty()) return i18n::TV("the phrase has no keys in it yet");
  return {};
}

std::vector<std::vector<doc::Xform>> PhrasePoses(const doc::Document& d, int frames, int fps) {
  std::vector<std::vector<doc::Xform>> out;
  const auto [phrase, timing] = animPhrase(d);
  if (!phrase || !d.Rig || frames <= 0 || fps <= 0) return out;
  doc::Rig rig = d.Rig->Clone();
  std::vector<doc::Xform> worlds;
  out.resize(size_t(frames));
  for (int i = 0; i < frames; ++i) {
    const doc::Tick tick = timing.Ticks(double(i) / double(fps));
    if (const auto pose = phrase->PoseAt(tick, timing)) rig.ApplyPose(*pose);
    rig.BoneWorlds(true, &worlds);
    rig.PlaceParts(worlds, &out[size_t(i)]);
  }
  return out;
}

}  // namespace views
