/*
 * Tests the exporter: the exact bytes each format writes, a read back through the importer, the
 * mapping from extension to format, the display names, and what a failed save leaves on disk. The
 * ExportDir fixture gives each test its own temporary folder, and folder listings after the saves
 * check that no temporary file stays behind.
 */
#include "palette/export.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/file.h"
#include "i18n/i18n.h"
#include "palette/import.h"
#include "testsupport.h"

namespace palette {
namespace {

using doc::Color;

class ExportDir : public ::testing::Test {
 protected:
  const testsupport::TempDir tmp{"vorlie-palette-export"};
  const std::string dir = tmp.Path();
};

// One opaque orange by default; alpha is a parameter so that the alpha column of the .txt format
// can be checked.
doc::Palette Orange(uint8_t alpha = 255) {
  doc::Palette p;
  p.Name = "Orange";
  p.Colors = {Color{255, 136, 0, alpha}};
  return p;
}

// One colour in each format, byte for byte, and read back by the importer.
TEST_F(ExportDir, OneColourEachFormat) {
  struct Case {
    std::string file;
    Format format;
    std::string want;
    std::string name;  // read back
  };
  const Case cases[] = {
      {"o.gpl", kGPL,
       "GIMP Palette\nName: Orange\nColumns: 0\n#Palette Name: Orange\n#Colors: 1\n255 136   0\tff8800\n", "Orange"},
      {"o.pal", kJASC, "JASC-PAL\n0100\n1\n255 136 0\n", "o"},
      {"o.hex", kHexList, "ff8800\n", "o"},
      {"o.txt", kPaintNET, ";paint.net Palette File\n;Palette Name: Orange\n;Colors: 1\nFFFF8800\n", "Orange"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    // The case's format is also the one FormatFor picks for its file name.
    EXPECT_EQ(FormatFor(path), c.format);
    ASSERT_TRUE(SavePalette(path, Orange(), c.format));
    EXPECT_EQ(base::ReadFileText(path).value_or(""), c.want);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Saved files are readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto back = LoadPalette(path);
    ASSERT_TRUE(back) << back.error().What();
    EXPECT_EQ(back->Colors, Orange().Colors);
    // .pal and .hex files carry no name, so the importer falls back to the file name's stem "o".
    EXPECT_EQ(back->Name, c.name);
  }
  EXPECT_EQ(testsupport::ListDir(dir), (std::vector<std::string>{"o.gpl", "o.hex", "o.pal", "o.txt"}));
}

TEST(PaletteExport, AlphaAndMetadata) {
  doc::Palette p = Orange(128);
  p.Name = "Sea\nand\r\nsky ";
  p.Description = "\n\r\n";
  p.Author = " Ana\nB ";
  p.Columns = 8;
  auto net = WritePalette(p, kPaintNET);
  ASSERT_TRUE(net);
  // The name's CRLF became two spaces, the description, made only of line ends, is dropped, and
  // only this output keeps alpha 128, as 80.
  EXPECT_EQ(*net, ";paint.net Palette File\n;Palette Name: Sea and  sky\n;Author: Ana B\n;Colors: 1\n80FF8800\n");
  auto gpl = WritePalette(p, kGPL);
  ASSERT_TRUE(gpl);
  EXPECT_EQ(*gpl,
            "GIMP Palette\nName: Sea and  sky\nColumns: 8\n#Palette Name: Sea and  sky\n#Author: Ana B\n#Colors: 1\n"
            "255 136   0\tff8800\n");
  EXPECT_EQ(WritePalette(p, kHexList).value_or(""), "ff8800\n");

  // Read back: the Paint.NET file keeps alpha, name and author.
  auto back = ParsePalette(std::span(reinterpret_cast<const uint8_t*>(net->data()), net->size()), "x.txt");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Colors, p.Colors);
  EXPECT_EQ(back->Name, "Sea and  sky");
  EXPECT_EQ(back->Author, "Ana B");

  doc::Palette unnamed = Orange();
  unnamed.Name = " \n";
  unnamed.Colors.push_back(Color{1, 2, 3, 255});
  unnamed.Colors.push_back(Color{4, 5, 6, 0});
  // The count line says 3, and the last colour's alpha 0 is not written.
  EXPECT_EQ(WritePalette(unnamed, kJASC).value_or(""), "JASC-PAL\n0100\n3\n255 136 0\n1 2 3\n4 5 6\n");
  // 28 bytes cover the header line (13 bytes) and "Name: untitled\n" (15 bytes).
  EXPECT_EQ(WritePalette(unnamed, kGPL).value_or("").substr(0, 28), "GIMP Palette\nName: untitled\n");

  auto bad = WritePalette(p, Format{7});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().What(), "unknown palette format 7");
}

TEST(PaletteExport, FormatNamesAndExtensions) {
  struct Case {
    std::string path;
    Format want;
  };
  const Case cases[] = {
      {"a.GPL", kGPL},     {"a.Pal", kJASC},       {"a.HEX", kHexList}, {"a.TXT", kPaintNET},
      {"a.png", kGPL},     {"/x/noext", kGPL},     {"a.gpl.txt", kPaintNET}, {"dir.pal/a", kGPL},
      {".hex", kHexList},  {"a.", kGPL},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFor(c.path), c.want) << c.path;

  // The language is process-wide state, so the test sets it back to English before it ends, for
  // the tests run after it.
  i18n::Set("en");
  EXPECT_EQ(FormatNames(),
            (std::vector<std::string>{"GIMP (.gpl)", "JASC (.pal)", "Hex list (.hex)", "Paint.NET (.txt)"}));
  i18n::Set("de");
  EXPECT_EQ(kHexList.String(), "Hex-Liste (.hex)");
  EXPECT_EQ(kGPL.String(), "GIMP (.gpl)");
  i18n::Set("en");
  EXPECT_EQ(Format{-1}.String(), "unknown");
  EXPECT_EQ(Format{4}.Ext(), ".gpl");
  EXPECT_EQ(kPaintNET.Ext(), ".txt");
}

TEST_F(ExportDir, FailuresLeaveNothingBehind) {
  // An empty palette fails before any folder is made.
  doc::Palette empty;
  auto st = SavePalette(dir + "/new/sub/e.gpl", empty, kGPL);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().What(), "nothing to export: the palette is empty");
  EXPECT_FALSE(base::Exists(dir + "/new"));

  // Missing folders are made.
  ASSERT_TRUE(SavePalette(dir + "/new/sub/o.hex", Orange(), kHexList));
  EXPECT_EQ(base::ReadFileText(dir + "/new/sub/o.hex").value_or(""), "ff8800\n");

  // A path ending in .png is written as a GIMP palette under that very name.
  ASSERT_TRUE(SavePalette(dir + "/o.png", Orange(), FormatFor("o.png")));
  EXPECT_EQ(base::ReadFileText(dir + "/o.png").value_or("").substr(0, 13), "GIMP Palette\n");

  // The rename fails onto a folder: the folder stays, no temporary file.
  ASSERT_TRUE(base::MakeDirs(dir + "/taken.gpl"));
  st = SavePalette(dir + "/taken.gpl", Orange(), kGPL);
  ASSERT_FALSE(st);
  // rfind from position 0 only tests for a prefix; the rest of the message comes from the system.
  EXPECT_EQ(st.error().What().rfind("replacing " + dir + "/taken.gpl: ", 0), 0u) << st.error().What();
  EXPECT_TRUE(base::IsDir(dir + "/taken.gpl"));

  // An existing file is replaced whole.
  ASSERT_TRUE(base::WriteFileAtomic(dir + "/old.hex", std::string(1000, 'x')));
  // The 1000 bytes are replaced by 7, with no tail of the old content left.
  ASSERT_TRUE(SavePalette(dir + "/old.hex", Orange(), kHexList));
  EXPECT_EQ(base::ReadFileText(dir + "/old.hex").value_or(""), "ff8800\n");
  EXPECT_EQ(testsupport::ListDir(dir), (std::vector<std::string>{"new", "o.png", "old.hex", "taken.gpl"}));

  // A folder that cannot be made, and one that cannot be written to.
  ASSERT_TRUE(base::WriteFileAtomic(dir + "/file", "x"));
  // "file" is a regular file, so the folder "file/sub" cannot be created.
  st = SavePalette(dir + "/file/sub/o.gpl", Orange(), kGPL);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().What().rfind("creating " + dir + "/file/sub: ", 0), 0u) << st.error().What();
  // Skipped for root, which ignores permission bits; 0500 leaves the folder readable and
  // searchable but not writable.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    st = SavePalette(dir + "/o.gpl", Orange(), kGPL);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().What().rfind("creating a temporary file in " + dir + ": ", 0), 0u) << st.error().What();
  }
}

// A write cut short (the file size limit reached half-way): the old file is
// untouched and no temporary file is left beside it.
TEST_F(ExportDir, AWriteCutShortLeavesTheOldFileAndNoTemporary) {
  ASSERT_TRUE(SavePalette(dir + "/big.gpl", Orange(), kGPL));
  const std::string before = base::ReadFileText(dir + "/big.gpl").value_or("");
  doc::Palette big = Orange();
  // About 19 bytes per colour line, so 500 colours run past the 1000-byte limit set below.
  big.Colors.assign(500, Color{1, 2, 3, 255});
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
  // process.
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  rlimit lim{}, was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  lim = was;
  lim.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
  // The limit and the handler are restored before any ASSERT, which would return early and leave
  // them in place for later tests.
  const base::Status st = SavePalette(dir + "/big.gpl", big, kGPL);
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::sigaction(SIGXFSZ, &old, nullptr);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().What().rfind("writing " + dir + "/big.gpl: ", 0), 0u) << st.error().What();
  // The old content survives the failed replacement.
  EXPECT_EQ(base::ReadFileText(dir + "/big.gpl").value_or(""), before);
  EXPECT_EQ(testsupport::ListDir(dir), std::vector<std::string>{"big.gpl"});
}

}  // namespace
}  // namespace palette
