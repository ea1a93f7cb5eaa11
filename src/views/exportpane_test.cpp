// Why a drawing cannot be exported posed: the first reason that holds.
#include "views/exportpane.h"

#include <gtest/gtest.h>

#include "doc/rig.h"
#include "i18n/i18n.h"

namespace views {
namespace {

TEST(WhyNoPosedExport, FirstReasonThatHolds) {
  i18n::Set("en");
  auto bare = doc::New(4, 4);
  auto partsOnly = doc::New(4, 4);
  partsOnly->Rig = std::make_unique<doc::Rig>();
  // A rig with a part but no bone still gets the no-bones reason, because the check looks at Bones
  // and not just at whether a rig exists.
  partsOnly->Rig->AddPart("arm", {{partsOnly->Layers[0]->ID, 0}});
  auto atRest = doc::New(4, 4);
  atRest->Rig = std::make_unique<doc::Rig>();
  const int bone = atRest->Rig->AddBone(0, "arm", {1, 1, 0, 0}, 2);
  auto posed = doc::New(4, 4);
  // This is a copy of atRest's rig, so posing it leaves atRest with every bone at rest.
  posed->Rig = std::make_unique<doc::Rig>(*atRest->Rig);
  ASSERT_TRUE(posed->Rig->SetPoseAngle(bone, 30, true));
  struct Case {
    const char* name;
    const doc::Document* d;
    const char* why;
  } cases[] = {
      {"no document", nullptr, "this drawing has no bones yet"},
      {"no rig", bare.get(), "this drawing has no bones yet"},
      {"parts but no bones", partsOnly.get(), "this drawing has no bones yet"},
      {"every bone at rest", atRest.get(), "nothing is off its rest"},
      {"a bone posed", posed.get(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WhyNoPosedExport(c.d), c.why) << c.name;
  // Under German the same check returns the translated text, and English is set back afterwards so
  // later tests compare English strings.
  i18n::Set("de");
  EXPECT_EQ(WhyNoPosedExport(atRest.get()), "nichts ist aus der Ruhelage bewegt");
  i18n::Set("en");
}

}  // namespace
}  // namespace views
