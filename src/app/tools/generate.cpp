// The Generator's settings: which generator is in use, each generator's
// values that differ from the defaults and its colour shelf, the panel's
// requests, the choice menu "genmenu" and the colour picker's shelf target.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/dialogs/colorroute.h"
#include "doc/palette.h"
#include "doc/rlcolor.h"
#include "generate/generate.h"
#include "i18n/i18n.h"
#include "views/common/pane.h"
#include "views/tools/tools_cards.h"

namespace app {

const generate::Generator& App::generator() const {
  // An empty document id falls back to the configuration's id, and ByID resolves either one.
  const std::string& id = doc_->Tool.GenID.empty() ? cfg_.GeneratorID() : doc_->Tool.GenID;
  return generate::ByID(id);
}

const views::GenerateModel& App::generateModel() const {
  const generate::Generator& g = generator();
  // The cache is keyed on the generator's address and on cfgGen_. They start at nullptr and
  // all-ones, so the first call always builds the model.
  if (genModelGen_ != &g || genModelCfg_ != cfgGen_) {
    const std::optional<generate::ValueMap> stored = cfg_.GeneratorValues(g.ID());
    genModel_.Gen = &g;
    // Without a stored entry, the defaults alone are passed (nullptr).
    genModel_.Values = generate::Values(g, stored ? &*stored : nullptr);
    genModel_.Shelf = generatorShelf(g.ID());
    genModelGen_ = &g;
    genModelCfg_ = cfgGen_;
  }
  return genModel_;
}

std::vector<doc::Color> App::generatorShelf(std::string_view id) const {
  std::vector<doc::Color> out;
  // Texts that do not parse are skipped, so indexes such as ColourAt count only the colours that
  // parsed.
  if (const auto texts = cfg_.GeneratorShelf(id)) {
    for (const std::string& t : *texts)
      if (const std::optional<doc::Color> c = doc::ParseHex(t)) out.push_back(*c);
  }
  return out;
}

void App::setGeneratorShelf(std::string_view id, const std::vector<doc::Color>& colours) {
  std::vector<std::string> texts;
  texts.reserve(colours.size());
  for (const doc::Color c : colours) texts.push_back(doc::HexA(c));
  cfg_.SetGeneratorShelf(id, texts);
  saveConfig();
}

void App::storeGeneratorValues(const generate::Generator& g, const generate::ValueMap& values) {
  // If Stored gives nothing to keep, an empty map is used instead. A missing entry and an empty
  // one then compare equal, and no write happens.
  const std::optional<generate::ValueMap> kept = generate::Stored(g, values);
  const generate::ValueMap want = kept ? *kept : generate::ValueMap{};
  if (cfg_.GeneratorValues(g.ID()).value_or(generate::ValueMap{}) == want) return;
  cfg_.SetGeneratorValues(g.ID(), want);
  // A slider's drag applies in memory every frame and writes once, when it
  // ends.
  if (!ctx_.DragID().empty()) {
    // The configuration changed in memory without a save, so bumping cfgGen_ makes generateModel
    // rebuild with the dragged value this frame.
    ++cfgGen_;
    genWriteHeld_ = true;
    return;
  }
  genWriteHeld_ = false;
  saveConfig();
}

void App::flushGeneratorWrite(bool now) {
  // Without now, the write keeps waiting while any drag is still going on.
  if (!genWriteHeld_ || (!now && !ctx_.DragID().empty())) return;
  genWriteHeld_ = false;
  saveConfig();
}

void App::applyGenerate(const views::GenerateAction& a) {
  const generate::Generator& g = generator();
  const std::string id = g.ID();
  // An id that names no generator stands for grass, as everywhere.
  if (const std::string pick = a.Pick.empty() ? id : generate::ByID(a.Pick).ID(); pick != id) {
    doc_->Tool.GenID = pick;
    cfg_.SetGeneratorID(pick);
    saveConfig();
    return;
  }
  if (a.SetParam) {
    // The full values, defaults included, are copied so that Stored can judge the complete set.
    generate::ValueMap v = generateModel().Values;
    v[a.ParamKey] = a.ParamValue;
    storeGeneratorValues(g, v);
  }
  if (a.AddColour) {
    std::vector<doc::Color> shelf = generatorShelf(id);
    shelf.push_back(a.Colour);
    setGeneratorShelf(id, shelf);
  }
  if (a.RemoveColour) {
    std::vector<doc::Color> shelf = generatorShelf(id);
    // An index out of range changes nothing and saves nothing.
    if (a.ColourAt >= 0 && a.ColourAt < int(shelf.size())) {
      shelf.erase(shelf.begin() + a.ColourAt);
      setGeneratorShelf(id, shelf);
    }
  }
  // The wheel opens just below the clicked widget, starting on the primary colour.
  if (a.OpenWheel) picker_.Open(views::ColorTarget::Shelf, {a.WheelAt.x, a.WheelAt.y + a.WheelAt.height}, toRl(doc_->Primary));
  if (a.PickChoice) {
    if (const std::optional<generate::Param> p = generate::ParamOf(g, a.ChoiceKey)) {
      // The key is remembered so that a later pick in the menu reaches the right parameter through
      // setGenerateChoice.
      genMenuKey_ = a.ChoiceKey;
      const auto it = generateModel().Values.find(a.ChoiceKey);
      // A missing value reads as 0. Adding 0.5 and truncating rounds it: 2.7 gives 3. For
      // negatives, truncation goes toward zero, so -1.2 gives 0. NaN fails r == r and gives 0, and
      // the clamp keeps the int conversion in range.
      const float v = it == generateModel().Values.end() ? 0 : it->second;
      const float r = v + 0.5f;
      const int cur = r == r ? int(std::clamp(r, -2e9f, 2e9f)) : 0;
      genMenu_.OpenGroups("genmenu", {a.PickAt.x, a.PickAt.y + a.PickAt.height}, views::GenerateChoiceMenu(*p, cur),
                          screenRect());
    }
  }
  if (a.Reroll) doc_->Tool.GenSeed = views::RollSeed();
}

void App::setGenerateChoice(int index) {
  // An empty key means no choice menu has been opened.
  if (genMenuKey_.empty()) return;
  const generate::Generator& g = generator();
  generate::ValueMap v = generateModel().Values;
  // The picked index is stored as the parameter's float value.
  v[genMenuKey_] = float(index);
  storeGeneratorValues(g, v);
}

void App::processGenMenu() {
  if (auto [i, picked] = genMenu_.Process(ctx_); picked) setGenerateChoice(i);
}

// The shelf takes a colour only when it is kept: it goes at the end.
constinit const colorRoute kShelfColorRoute{
    .target = views::ColorTarget::Shelf,
    .title = i18n::Mark("THE COLOUR YOU PAINT WITH"),
    .kept = &App::colorKeptInShelf,
};

void App::colorKeptInShelf(views::ColorTarget, rl::Color c) {
  const std::string id = generator().ID();
  std::vector<doc::Color> shelf = generatorShelf(id);
  // The colour is appended even when it is already on the shelf.
  shelf.push_back(doc::toDoc(c));
  setGeneratorShelf(id, shelf);
}

}  // namespace app
