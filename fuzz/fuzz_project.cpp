// fuzz-links: project doc rl_core base
// Feeds arbitrary bytes to the project file reader. A file that loads must
// give a well-formed document, save without error, and read back to a
// document that saves to the very same text; naming its islands after its
// parts, as a load does, is safe on anything it holds.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "project/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  auto d = project::Decode(bytes, "/fuzz/robot/project.vorle");
  if (!d) return 0;
  const doc::Document& doc = **d;
  const size_t cells = size_t(doc.W) * size_t(doc.H);
  if (doc.W < 1 || doc.H < 1 || doc.W > doc::kMaxCanvas || doc.H > doc::kMaxCanvas) std::abort();
  if (doc.Layers.empty() || doc.Active < 0 || doc.Active >= int(doc.Layers.size())) std::abort();
  for (const auto& l : doc.Layers) {
    if (l->Pixels.size() != cells) std::abort();
    if (!l->SideColors.empty() && l->SideColors.size() != cells) std::abort();
  }

  // What a load does next: islands named after the rig's parts, whatever
  // cells and references the file holds.
  project::NameIslandsAfterParts(**d);

  auto text = project::Encode(doc);
  if (!text) std::abort();
  const std::span<const uint8_t> again(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  auto back = project::Decode(again, "/fuzz/robot/project.vorle");
  if (!back) std::abort();
  auto text2 = project::Encode(**back);
  if (!text2 || *text2 != *text) std::abort();
  return 0;
}
