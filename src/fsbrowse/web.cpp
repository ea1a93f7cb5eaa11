#include <atomic>
#include <cctype>
#include <thread>

#include "base/process.h"
#include "fsbrowse/fsbrowse.h"

namespace fsbrowse {

namespace {

// A program still running after this long (a browser staying in the
// foreground) counts as working.
constexpr std::chrono::seconds kPatience{5};

std::atomic<uint64_t> triesStarted{0}, triesEnded{0};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const std::vector<urlOpener>& urlOpeners() {
  static const std::vector<urlOpener> rows = {
      {"xdg-open", [](const std::string& a) { return std::vector<std::string>{a}; }},
      {"gio", [](const std::string& a) { return std::vector<std::string>{"open", a}; }},
  };
  return rows;
}

std::vector<std::pair<urlOpener, std::string>> availableURLOpeners() { return foundRows(urlOpeners()); }

bool URLOpenAvailable() { return anyFound(urlOpeners()); }

bool webURL(std::string_view a) {
  for (char c : a) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  const size_t colon = a.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = lower(a.substr(0, colon));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = a.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with('[')) {
    const size_t end = host.find(']');
    return end != std::string_view::npos && end > 1;
  }
  host = host.substr(0, host.find(':'));
  return !host.empty();
}

bool runHelper(const std::string& path, const std::vector<std::string>& args, bool ignoreExit,
               std::chrono::milliseconds patience) {
  auto proc = base::Process::Start(path, args, {});
  if (!proc) return false;
  std::shared_ptr<base::Process> p = *proc;
  if (auto st = p->WaitFor(patience)) return ignoreExit || st->has_value();
  // Still running: it works. Dropping it would kill it, so a thread keeps it
  // until it ends.
  std::thread([p] { (void)p->Wait(); }).detach();
  return true;
}

void tryInBackground(std::vector<helperCall> calls) {
  triesStarted++;
  std::thread([calls = std::move(calls)] {
    for (const helperCall& c : calls) {
      if (runHelper(c.path, c.args, c.ignoreExit, kPatience)) break;
    }
    triesEnded++;
  }).detach();
}

BackgroundCount BackgroundTries() {
  // Ended first: a task ending between the two reads is counted as still
  // running, never as ended before it started.
  const uint64_t ended = triesEnded.load();
  return {triesStarted.load(), ended};
}

bool OpenURL(std::string_view address) {
  if (!webURL(address)) return false;
  auto rows = availableURLOpeners();
  if (rows.empty()) return false;
  std::vector<helperCall> calls;
  for (const auto& [row, path] : rows) calls.push_back({path, row.args(std::string(address)), row.ignoreExit});
  tryInBackground(std::move(calls));
  return true;
}

}  // namespace fsbrowse
