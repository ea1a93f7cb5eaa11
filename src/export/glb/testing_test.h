#pragma once
// Test helpers shared by the export tests: splitting a .glb into its JSON and
// binary chunks, and running the Khronos glTF validator
// (Node.js with the npm package gltf-validator in the build's tools folder).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/json.h"
#include "testsupport.h"

namespace exporter::testing {

struct glbFile {
  base::Json json;
  std::string jsonText;  // with its padding
  std::vector<uint8_t> bin;
  uint32_t total = 0;
};

inline uint32_t word(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Splits the container, checking its header and chunk framing.
inline glbFile readGLB(const std::vector<uint8_t>& b) {
  glbFile f;
  EXPECT_GE(b.size(), 28u);
  if (b.size() < 28) return f;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "glTF");
  EXPECT_EQ(word(b, 4), 2u);
  f.total = word(b, 8);
  EXPECT_EQ(f.total, b.size());
  const uint32_t jl = word(b, 12);
  EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 20), "JSON");
  EXPECT_EQ(jl % 4, 0u);
  f.jsonText.assign(b.begin() + 20, b.begin() + 20 + jl);
  const size_t bc = 20 + jl;
  const uint32_t bl = word(b, bc);
  EXPECT_EQ(std::memcmp(b.data() + bc + 4, "BIN\0", 4), 0);
  EXPECT_EQ(bc + 8 + bl, b.size());
  f.bin.assign(b.begin() + long(bc) + 8, b.end());
  auto j = base::ParseJson(f.jsonText);
  EXPECT_TRUE(j.has_value()) << f.jsonText;
  if (j) f.json = std::move(*j);
  return f;
}

// The validator module's folder, or empty when it is not installed.
inline std::string validatorDir() {
  for (std::string tools : {std::string(VORLIE_BINARY_DIR "/tools"), std::string(VORLIE_SOURCE_DIR "/build/tools")}) {
    const std::string dir = tools + "/node_modules/gltf-validator";
    if (base::Exists(dir + "/package.json")) return dir;
  }
  return "";
}

// Whether validate can run: Node.js and the validator are both installed.
inline bool haveValidator() { return !validatorDir().empty() && testsupport::HaveTool("node"); }

struct validation {
  bool ran = false;
  int errors = 0;
  std::vector<std::string> warnings;  // codes of severity 1
  std::string report;                 // the whole report, for failure messages
};

// Validates a file with the Khronos validator; ran is false when Node.js or
// the validator is missing.
inline validation validate(const std::string& path) {
  validation v;
  if (!haveValidator()) return v;
  using testsupport::ShellQuote;
  const std::string cmd = "node " + ShellQuote(VORLIE_SOURCE_DIR "/tests/export/gltf_validate.js") + " " +
                          ShellQuote(validatorDir()) + " " + ShellQuote(path);
  std::string out;
  const int status = testsupport::Run(cmd, &out);
  v.report = out;
  EXPECT_EQ(status, 0) << out;
  auto j = base::ParseJson(out);
  EXPECT_TRUE(j.has_value()) << out;
  if (!j) return v;
  v.ran = true;
  const base::Json& issues = (*j)["issues"];
  v.errors = int(issues.value("numErrors", -1));
  for (const auto& m : issues.value("messages", base::Json::array()))
    if (m.value("severity", -1) == 1) v.warnings.push_back(m.value("code", std::string()));
  return v;
}

}  // namespace exporter::testing
