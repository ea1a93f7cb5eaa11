// Exporting: where the files go (the project's two stems), which model is
// written, and how a written file or a failure is reported and shown.
#include <fmt/format.h>

#include "app/app.h"
#include "app/export/export.h"
#include "app/failure.h"
#include "base/file.h"
#include "export/formats.h"
#include "export/pictures.h"
#include "fsbrowse/fsbrowse.h"
#include "i18n/i18n.h"
#include "project/folder.h"
#include "views/export/exportpane.h"

namespace app {

namespace {

// Translated by i18n::T where it is used, so it follows the language current at that moment; it is
// said when fsbrowse cannot show the path.
constexpr std::string_view kNoFileManager = i18n::Mark("no file manager on this machine to show the folder with");

}  // namespace

// Without a project it fails with errNoProject and touches no disk. Otherwise it makes sure the
// exports folder exists, passing that error up for the caller to prefix, and returns an archive
// stem built from the slug and time t and a latest stem built from the slug alone; an empty slug
// becomes untitled.
base::Result<exporter::Targets> App::exportTargets(std::chrono::system_clock::time_point t) const {
  if (!hasProject()) return base::Fail(errNoProject);
  const project::Layout l{projectDir_};
  if (auto st = l.EnsureExports(); !st) return base::Fail(st.error());
  return exporter::Targets{l.ArchiveStem(doc_->Slug, t), l.LatestStem(doc_->Slug)};
}

// With a layer soloed, the live model holds only the soloed layers, so the whole model is built
// into fresh, which the caller must keep alive while it uses the pointer; otherwise the live model
// itself is returned.
const mesh::Model* App::modelForExport(mesh::Model& fresh) const {
  if (doc_->AnySolo()) {
    fresh = mesh::BuildReusing(*doc_, nullptr, doc::Rect{}, 1);
    return &fresh;
  }
  return Model();
}

// The full path goes on the status line and the base name alone on the last-export line.
void App::afterExport(const std::string& path) {
  status_ = i18n::Tf("wrote %s", path);
  lastExport_ = i18n::Tf("wrote %s", base::BaseName(path));
  revealAfterExport(path);
}

// A failed reveal replaces the status line only; the last-export line keeps what was written.
void App::revealAfterExport(const std::string& path) {
  // A scripted run starts no desktop program.
  if (!cfg_.RevealExportsOn() || scripted_) return;
  if (!fsbrowse::Reveal(path)) status_ = i18n::T(kNoFileManager);
}

// The no-project error is known by its kind and shown without a prefix; both lines end up the
// same.
void App::reportWriteFailure(std::string_view prefix, const base::Error& e) {
  if (e.Is(base::ErrKind::NoProject)) status_ = i18n::T(kNoProjectText);
  else status_ = i18n::Tf("%s: %s", prefix, userError(e));
  lastExport_ = status_;
}

void App::showExportsFolder() {
  // Without a project there is no folder to show: the exports' own refusal.
  if (!hasProject()) return reportWriteFailure("", errNoProject);
  const project::Layout l{projectDir_};
  if (auto st = l.EnsureExports(); !st) {
    return reportWriteFailure(i18n::T("could not create the exports folder"), st.error());
  }
  if (!fsbrowse::OpenFolder(l.Exports())) status_ = i18n::T(kNoFileManager);
}

// Posed only when the setting asks for it and WhyNoPosedExport finds nothing against it; a drawing
// with no bones, or a pose cleared back to rest, gives AsDesigned.
exporter::Stance App::exportStance() const {
  if (cfg_.ExportPosedOn() && views::WhyNoPosedExport(doc_.get()).empty()) return exporter::Stance::Posed;
  return exporter::Stance::AsDesigned;
}

exporter::ModelOptions App::modelOpts() const { return {cfg_.ExportUnlitOn(), exportStance()}; }

// fresh lives inside the lambda, so the pointer from modelForExport stays valid through the whole
// Write.
void App::exportFormat(const exporter::formatRow& f) {
  exportWritten(i18n::T(f.Failed), [&](const exporter::Targets& t) {
    mesh::Model fresh;
    return f.Write({t, doc_->BaseName(), *modelForExport(fresh), *doc_, modelOpts()});
  });
}

void App::exportGLB() { exportFormat(exporter::kGLTFRow); }

// writtenPath lifts a writer that returns only a path into exportWritten, so it gets the same
// landing, sync, empty check and reporting.
void App::exportModelAs(std::string_view prefix,
                        const std::function<base::Result<std::string>(const exporter::Targets&)>& write) {
  exportWritten(prefix, [&](const exporter::Targets& t) { return exporter::writtenPath(write(t)); });
}

void App::exportWritten(std::string_view prefix,
                        const std::function<base::Result<exporter::written>(const exporter::Targets&)>& write) {
  // The paste lands before the sync, so the model that is built holds it.
  dropFloat();
  syncModel();
  if (!Model()) {
    status_ = i18n::T("nothing to export yet");
    return;
  }
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return reportWriteFailure(prefix, targets.error());
  auto res = write(*targets);
  if (!res) return reportWriteFailure(prefix, res.error());
  if (!res->Counts) return afterExport(res->Path);
  const exporter::modelCounts& c = *res->Counts;
  status_ = i18n::Tf("wrote %s — %d meshes, %d tris (+ %s)", res->Path, c.Meshes, c.Tris, base::BaseName(res->Sidecar));
  lastExport_ = i18n::Tf("wrote %s (%d meshes, %d tris)", base::BaseName(res->Path), c.Meshes, c.Tris);
  // Animations are named only after joints, so phrases without bones add no tail.
  if (c.Joints > 0) {
    std::string extra = i18n::N("%d joint", "%d joints", c.Joints);
    if (c.Animations > 0) extra += ", " + i18n::N("%d animation", "%d animations", c.Animations);
    status_ += " — " + extra;
    lastExport_ += " — " + extra;
  }
  // The first warning replaces both lines, counts included; the file is still revealed.
  if (!res->Warnings.empty()) {
    status_ = i18n::Tf("WARNING: %s", res->Warnings.front());
    lastExport_ = status_;
  }
  revealAfterExport(res->Path);
}

// The picture comes from the document, so no model is synced or checked.
void App::exportPNG() {
  dropFloat();
  const std::string failed = i18n::T("PNG export failed");
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return reportWriteFailure(failed, targets.error());
  auto path = exporter::PNG(*targets, *doc_);
  if (!path) return reportWriteFailure(failed, path.error());
  afterExport(*path);
}

// Writes every row marked Headless, then the picture. The first failure returns its error without
// a prefix and leaves out and warnings untouched; the status line is never set.
base::Status App::ExportOnce(std::string& out, std::string& warnings) {
  // -demo clip can leave a paste floating; the files hold what the canvas
  // shows, as every export does.
  dropFloat();
  syncModel();
  auto targets = exportTargets(std::chrono::system_clock::now());
  if (!targets) return base::Fail(targets.error());
  // In the run's language, as every line a headless run prints; said only
  // once every file is written.
  std::string said, warned;
  const std::string name = doc_->BaseName();
  for (const exporter::formatRow& f : exporter::kFormatRows) {
    if (!f.Headless) continue;
    mesh::Model fresh;
    auto res = f.Write({*targets, name, *modelForExport(fresh), *doc_, modelOpts()});
    if (!res) return base::Fail(res.error());
    if (res->Counts)
      said += i18n::Tf("wrote %s (%d meshes, %d tris)", res->Path, res->Counts->Meshes, res->Counts->Tris) + "\n";
    else said += i18n::Tf("wrote %s", res->Path) + "\n";
    if (!res->Sidecar.empty()) said += i18n::Tf("wrote %s", res->Sidecar) + "\n";
    for (const std::string& w : res->Warnings) warned += i18n::Tf("warning: %s", w) + "\n";
  }
  auto png = exporter::PNG(*targets, *doc_);
  if (!png) return base::Fail(png.error());
  out = said + i18n::Tf("wrote %s", *png) + "\n" +
        i18n::Tf("stable copy in %s", project::Layout{projectDir_}.Latest()) + "\n";
  warnings = std::move(warned);
  return {};
}

}  // namespace app
