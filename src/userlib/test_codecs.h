/*
 * Defines two item types and their codecs for the store's tests. Note keeps its metadata inside
 * its own JSON file. Pic is written as raw bytes with Sidecar() true, and adds a "role" field
 * through DecodeExtra and EncodeExtra. LibFolder gives each test a fresh temporary directory, with
 * helpers to write and read files there and to build stores over it using these codecs.
 */
#pragma once
// Item types, codecs and a temporary library folder for the store's tests.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file.h"
#include "base/json.h"
#include "base/jsonfield.h"
#include "testsupport.h"
#include "userlib/store.h"

namespace userlib {

// A JSON item file with the metadata inside it.
struct Note : Meta {
  std::string body;
  Note() = default;
  explicit Note(std::string name) { Name = std::move(name); }
};

class NoteCodec : public Codec<Note> {
 public:
  base::Result<Note> Decode(const std::string& path) const override {
    auto text = base::ReadFileText(path);
    if (!text) return base::Fail(text.error());
    auto j = base::ParseJson(*text);
    if (!j) return base::Fail(j.error());
    base::FieldReader r(*j);
    int version = 0;
    r("version", version);
    // Files with a version above 1 are refused; a missing version stays 0 and is accepted.
    if (version > 1) return base::Fail("newer");
    Note n;
    StoredMeta::Read(r).Into(n);
    r("body", n.body);
    // The reader gathers problems as it goes, so one check after every field reports them.
    if (auto st = r.Status(); !st) return base::Fail(st.error());
    return n;
  }
  base::Result<std::vector<uint8_t>> Encode(const Note& n) const override {
    base::Json j = base::Json::object();
    j["version"] = 1;
    j["generator"] = "Vorlie";
    n.Store().AppendTo(j);
    // An empty body is left out of the file rather than written as an empty string.
    if (!n.body.empty()) j["body"] = n.body;
    auto text = base::DumpJson(j);
    if (!text) return base::Fail(text.error());
    return std::vector<uint8_t>(text->begin(), text->end());
  }
  std::string Ext() const override { return ".json"; }
  bool Sidecar() const override { return false; }
};

// A picture-like item whose metadata lives in a sidecar, with an extra field.
struct Pic : Meta {
  std::string pixels;
  int role = 0;
  Pic() = default;
  explicit Pic(std::string name) { Name = std::move(name); }
  base::Status DecodeExtra(const base::Json& j) {
    base::FieldReader r(j);
    r("role", role);
    return r.Status();
  }
  base::Result<base::Json> EncodeExtra() const {
    // Role 0 gives an empty Json, so a Pic with the default role writes no extra fields.
    if (role == 0) return base::Json();
    return base::Json{{"role", role}};
  }
};

class PicCodec : public Codec<Pic> {
 public:
  base::Result<Pic> Decode(const std::string& path) const override {
    auto text = base::ReadFileText(path);
    if (!text) return base::Fail(text.error());
    // Every decoded Pic gets this same name; the file carries only the pixel bytes.
    Pic p("from file");
    p.pixels = *text;
    return p;
  }
  base::Result<std::vector<uint8_t>> Encode(const Pic& p) const override {
    return std::vector<uint8_t>(p.pixels.begin(), p.pixels.end());
  }
  std::string Ext() const override { return ".png"; }
  bool Sidecar() const override { return true; }
};

// The name is spliced into the text unescaped, so it must hold no quotes or backslashes.
inline std::string NoteJSON(const std::string& name) { return "{\"version\": 1, \"name\": \"" + name + "\"}"; }

class LibFolder : public ::testing::Test {
 protected:
  // Clears any clock a test installed, so it cannot carry into the next test.
  void TearDown() override { SetClock(nullptr); }

  void Put(const std::string& name, std::string_view text) {
    ASSERT_TRUE(base::WriteFileAtomic(dir + "/" + name, text, 0644));
  }
  // A missing or unreadable file reads as "<missing>", so tests can compare it as plain text.
  std::string Read(const std::string& name) { return base::ReadFileText(dir + "/" + name).value_or("<missing>"); }
  std::vector<std::string> Files() { return testsupport::ListDir(dir); }

  // An empty where means the test folder; max is passed to NewStore as given.
  Store<Note> Notes(int max = 0, std::string where = "") {
    return NewStore<Note>(where.empty() ? dir : where, std::make_unique<NoteCodec>(), max);
  }
  Store<Pic> Pics() { return NewStore<Pic>(dir, std::make_unique<PicCodec>(), 200); }

  const testsupport::TempDir tmp{"vorlie-userlib"};
  const std::string dir = tmp.Path();
};

}  // namespace userlib
