#include "mesh/flight.h"

#include <new>

namespace mesh {

std::unique_ptr<doc::Document> ModelCopy(const doc::Document& d) {
  auto c = std::make_unique<doc::Document>();
  c->W = d.W;
  c->H = d.H;
  c->Layers.reserve(d.Layers.size());
  for (const auto& l : d.Layers) c->Layers.push_back(std::make_unique<doc::Layer>(*l));
  c->Shade = d.Shade;
  c->PixelsPerUnit = d.PixelsPerUnit;
  c->Pivot = d.Pivot;
  c->Orientation = d.Orientation;
  return c;
}

bool Reuses(const Model* prev, const doc::Document& d, int mode) {
  return prev && prev->Serial() != 0 && prev->Columns && prev->Columns->Fits(d, mode);
}

bool Flight::Start(std::unique_ptr<const doc::Document> d, std::vector<doc::Island> islands, const Model* prev,
                   int mode, bool soup) {
  if (Busy() || !d) return false;
  stop_.store(false);
  done_.store(false);
  result_.reset();
  soup_.reset();
  failing_ = false;
  took_ = 0;
  th_ = std::thread([this, d = std::move(d), islands = std::move(islands), prev, mode, soup]() mutable {
    if (gate_) gate_(stop_);
    try {
      const auto t0 = now_();
      result_ = BuildAside(*d, std::move(islands), prev, mode, &stop_);
      took_ = std::chrono::duration<double>(now_() - t0).count();
      // The soup of a model sent whole: made here, off the frame.
      if (soup && result_ && result_->BuiltFrom() == 0 && !stop_.load(std::memory_order_relaxed)) {
        const size_t n = result_->Quads.size();
        Soup& s = soup_.emplace();
        s.Positions.resize(n * 18);
        s.Normals.resize(n * 18);
        s.UVs.resize(n * 12);
        result_->SoupRange(0, n, s.Positions.data(), s.Normals.data(), s.UVs.data());
      }
    } catch (const std::bad_alloc&) {
      result_.reset();
      soup_.reset();
      failing_ = true;
    }
    // The copy goes with the build, on its thread.
    d.reset();
    done_.store(true, std::memory_order_release);
  });
  return true;
}

std::optional<Model> Flight::Take(std::optional<Soup>* soup) {
  if (soup) soup->reset();
  if (!Done()) return std::nullopt;
  th_.join();
  failed_ = failing_;
  seconds_ = took_;
  reused_ = result_ && result_->BuiltFrom() != 0;
  if (soup) *soup = std::move(soup_);
  soup_.reset();
  return std::exchange(result_, std::nullopt);
}

void Flight::Cancel() {
  if (!Busy()) return;
  stop_.store(true);
  th_.join();
  result_.reset();
  soup_.reset();
}

}  // namespace mesh
