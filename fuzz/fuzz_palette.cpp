// fuzz-links: palette doc base
// Palette files come from anywhere: any bytes go through the importers (the
// kind is chosen by content) and the palette file decoder without a crash.
// An imported palette holds 1 to 512 colours, and each export format reads
// back to the same colours (opaque except in Paint.NET files); a decoded
// palette file is written and read back to the same record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "palette/export.h"
#include "palette/import.h"
#include "palette/item.h"

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void CheckImport(std::span<const uint8_t> data) {
  auto p = palette::ParsePalette(data, "fuzz.ase");
  if (!p) return;
  if (p->Colors.empty() || p->Colors.size() > size_t(palette::kMaxColors) || p->Name.empty() || p->OnKnife)
    __builtin_trap();
  for (palette::Format f : {palette::kGPL, palette::kJASC, palette::kHexList, palette::kPaintNET}) {
    auto text = palette::WritePalette(*p, f);
    if (!text) __builtin_trap();
    auto back = palette::ParsePalette(Bytes(*text), "back.txt");
    if (!back || back->Colors.size() != p->Colors.size()) __builtin_trap();
    for (size_t i = 0; i < p->Colors.size(); ++i) {
      doc::Color want = p->Colors[i];
      if (f != palette::kPaintNET) want.a = 255;
      if (back->Colors[i] != want) __builtin_trap();
    }
  }
}

void CheckFile(std::span<const uint8_t> data) {
  auto it = palette::Decode("fuzz.json", data);
  if (!it) return;
  if (it->Pal->Colors.empty() || it->Pal->Colors.size() > size_t(palette::kMaxColors) || it->Pal->Name != it->Name)
    __builtin_trap();
  auto bytes = palette::Encode(*it);
  if (!bytes) return;  // non-finite numbers cannot occur, but invalid text is replaced
  auto back = palette::Decode("fuzz.json", *bytes);
  if (!back) __builtin_trap();
  if (back->Pal->Colors != it->Pal->Colors || back->Pal->Columns != it->Pal->Columns ||
      back->Pal->OnKnife != it->Pal->OnKnife || back->Origin.has_value() != it->Origin.has_value())
    __builtin_trap();
  auto again = palette::Encode(*back);
  if (!again || *again != *bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  CheckImport(in);
  CheckFile(in);
  return 0;
}
