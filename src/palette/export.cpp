/*
 * Turns a palette into the text of one of four file formats and saves it. Format is a plain
 * integer tag: Ext, String and WritePalette each switch on it, and FormatFor maps a path's
 * extension back to a tag by comparing it with each Ext. SavePalette refuses an empty palette and
 * renders the text before handing it to the shared atomic writer, so a failed render touches
 * nothing on disk. Only the .txt writer keeps alpha; the others write red, green and blue alone.
 */
#include "palette/export.h"

#include <fmt/format.h>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "i18n/i18n.h"

namespace palette {

namespace {

// One line of text: CR and LF become spaces, white space trimmed.
std::string OneLine(std::string_view s) {
  // Each CR and each LF becomes its own space, so a CRLF gives two: "Sea\nand\r\nsky " comes out
  // as "Sea and  sky".
  std::string out(s);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return std::string(base::TrimSpace(out));
}

std::string ExportedName(const doc::Palette& p) {
  std::string name = OneLine(p.Name);
  // A name made only of white space and line ends is written as "untitled".
  return name.empty() ? "untitled" : name;
}

void AppendMeta(std::string& out, std::string_view prefix, const doc::Palette& p) {
  // A field that is empty after flattening, such as one made only of line ends, is left out rather
  // than written with an empty value.
  if (std::string d = OneLine(p.Description); !d.empty()) out += fmt::format("{}Description: {}\n", prefix, d);
  if (std::string a = OneLine(p.Author); !a.empty()) out += fmt::format("{}Author: {}\n", prefix, a);
}

std::string WriteGPL(const doc::Palette& p) {
  std::string name = ExportedName(p);
  // The name goes out twice, as a Name: line and as a comment; Columns is written as stored, 0
  // included.
  std::string out = fmt::format("GIMP Palette\nName: {}\nColumns: {}\n#Palette Name: {}\n", name, p.Columns, name);
  AppendMeta(out, "#", p);
  out += fmt::format("#Colors: {}\n", p.Colors.size());
  for (doc::Color c : p.Colors) {
    // Decimal channels padded to three places, then the same colour in hex: 255 136 0 gives "255
    // 136   0\tff8800".
    out += fmt::format("{:3d} {:3d} {:3d}\t{:02x}{:02x}{:02x}\n", c.r, c.g, c.b, c.r, c.g, c.b);
  }
  return out;
}

std::string WriteJASC(const doc::Palette& p) {
  std::string out = fmt::format("JASC-PAL\n0100\n{}\n", p.Colors.size());
  for (doc::Color c : p.Colors) out += fmt::format("{} {} {}\n", c.r, c.g, c.b);
  return out;
}

std::string WriteHexList(const doc::Palette& p) {
  std::string out;
  out.reserve(p.Colors.size() * 7);
  for (doc::Color c : p.Colors) out += fmt::format("{:02x}{:02x}{:02x}\n", c.r, c.g, c.b);
  return out;
}

std::string WritePaintNET(const doc::Palette& p) {
  std::string out = fmt::format(";paint.net Palette File\n;Palette Name: {}\n", ExportedName(p));
  AppendMeta(out, ";", p);
  out += fmt::format(";Colors: {}\n", p.Colors.size());
  // Alpha comes first, in upper-case hex: alpha 128 with 255 136 0 gives 80FF8800.
  for (doc::Color c : p.Colors) out += fmt::format("{:02X}{:02X}{:02X}{:02X}\n", c.a, c.r, c.g, c.b);
  return out;
}

}  // namespace

std::string_view Format::Ext() const {
  switch (Value) {
    case 1: return ".pal";
    case 2: return ".hex";
    case 3: return ".txt";
    default: return ".gpl";
  }
}

std::string Format::String() const {
  switch (Value) {
    case 0: return "GIMP (.gpl)";
    case 1: return "JASC (.pal)";
    case 2: return i18n::T("Hex list") + " (.hex)";
    case 3: return "Paint.NET (.txt)";
    default: return "unknown";
  }
}

std::vector<std::string> FormatNames() {
  return {kGPL.String(), kJASC.String(), kHexList.String(), kPaintNET.String()};
}

Format FormatFor(std::string_view path) {
  std::string ext = base::ToLower(base::Ext(path));
  // Only the last extension counts and letter case is ignored, so "a.gpl.txt" picks the .txt
  // format, while a path without an extension matches none and falls back to .gpl.
  for (Format f : {kGPL, kJASC, kHexList, kPaintNET}) {
    if (ext == f.Ext()) return f;
  }
  return kGPL;
}

base::Result<std::string> WritePalette(const doc::Palette& p, Format f) {
  switch (f.Value) {
    case 0: return WriteGPL(p);
    case 1: return WriteJASC(p);
    case 2: return WriteHexList(p);
    case 3: return WritePaintNET(p);
    default: return base::Fail(base::Errorf("unknown palette format %d", f.Value));
  }
}

base::Status SavePalette(const std::string& path, const doc::Palette& p, Format f) {
  // Checked first, so an empty palette creates no folders.
  if (p.Colors.empty()) return base::Fail("nothing to export: the palette is empty", base::ErrKind::Invalid);
  auto text = WritePalette(p, f);
  if (!text) return base::Fail(text.error());

  // The shared atomic writer: owner-only, its temporary file removed on
  // failure and, left by a killed run, cleaned as every other one is.
  return base::WriteAtomicWorded(path, *text, "");
}

}  // namespace palette
