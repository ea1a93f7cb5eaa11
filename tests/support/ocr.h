#pragma once
// Reading text back from the program's pictures: ImageMagick makes a
// picture tesseract reads well (a crop, dark on light, enlarged), tesseract
// reads it. What it costs is mostly the enlarged picture's size.
//
// With VORLIE_OCR_LOG set to a folder, every reading is written down there
// (log.tsv: the test, a copy of the picture, the operations, tesseract's
// flags, the processor and wall seconds it took, the text read), so that a
// change of the pipeline can be tried on the same pictures offline.
#include <string>
#include <vector>

namespace testsupport {

// What tesseract (with its flags) reads in the picture ImageMagick makes of
// png with ops.
std::string Ocr(const std::string& png, const std::string& ops, const std::string& flags = "");

// What tesseract reads in each of the pictures ImageMagick makes of png with
// one of the ops, one text a picture, all read by one tesseract.
std::vector<std::string> OcrEach(const std::string& png, const std::vector<std::string>& ops,
                                 const std::string& flags = "");

// The operations that make a crop of a picture ("" for the whole) dark on
// light and `scale` per cent as large.
std::string OcrTextOps(const std::string& crop, int scale);

// The operations that make a crop grey, dark on light, four times as large
// and stretched to full contrast.
std::string OcrBlockOps(const std::string& crop);

}  // namespace testsupport
