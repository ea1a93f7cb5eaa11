#include "palette/export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "base/file.h"
#include "base/sprintf.h"
#include "base/textcase.h"
#include "i18n/i18n.h"

namespace palette {

namespace {

// One line of text: CR and LF become spaces, white space trimmed.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return std::string(base::TrimSpace(out));
}

std::string ExportedName(const doc::Palette& p) {
  std::string name = OneLine(p.Name);
  return name.empty() ? "untitled" : name;
}

void AppendMeta(std::string& out, std::string_view prefix, const doc::Palette& p) {
  if (std::string d = OneLine(p.Description); !d.empty()) out += fmt::format("{}Description: {}\n", prefix, d);
  if (std::string a = OneLine(p.Author); !a.empty()) out += fmt::format("{}Author: {}\n", prefix, a);
}

std::string WriteGPL(const doc::Palette& p) {
  std::string name = ExportedName(p);
  std::string out = fmt::format("GIMP Palette\nName: {}\nColumns: {}\n#Palette Name: {}\n", name, p.Columns, name);
  AppendMeta(out, "#", p);
  out += fmt::format("#Colors: {}\n", p.Colors.size());
  for (doc::Color c : p.Colors) {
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
  if (p.Colors.empty()) return base::Fail("nothing to export: the palette is empty", base::ErrKind::Invalid);
  auto text = WritePalette(p, f);
  if (!text) return base::Fail(text.error());

  std::string dir = base::DirName(path);
  if (auto st = base::MakeDirs(dir, 0755); !st) return base::Fail(base::Errorf("creating %s: %w", dir, st.error()));

  std::string tmp = base::JoinPath(dir, base::BaseName(path) + ".XXXXXX");
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // created readable and writable by the owner only
  if (fd < 0) {
    return base::Fail(base::Errorf("creating a temporary file in %s: %w", dir, base::ErrnoError("mkstemp", errno)));
  }
  auto writeFailed = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return base::Fail(base::Errorf("writing %s: %w", tmp, base::ErrnoError("write", err)));
  };
  std::string_view rest = *text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return writeFailed(errno);
    }
    rest.remove_prefix(size_t(n));
  }
  // On disk before the rename, so a crash cannot leave an empty file behind
  // the target's name.
  if (::fsync(fd) != 0) return writeFailed(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return base::Fail(base::ErrnoError("close " + tmp, err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return base::Fail(base::Errorf("replacing %s: %w", path, base::ErrnoError("rename", err)));
  }
  return {};
}

}  // namespace palette
