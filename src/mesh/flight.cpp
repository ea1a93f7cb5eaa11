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

bool Flight::Start(std::unique_ptr<const doc::Document> d, std::vector<doc::Island> islands, const Model* prev,
                   int mode) {
  if (Busy() || !d) return false;
  stop_.store(false);
  done_.store(false);
  result_.reset();
  failing_ = false;
  th_ = std::thread([this, d = std::move(d), islands = std::move(islands), prev, mode]() mutable {
    if (gate_) gate_(stop_);
    try {
      result_ = BuildAside(*d, std::move(islands), prev, mode, &stop_);
    } catch (const std::bad_alloc&) {
      result_.reset();
      failing_ = true;
    }
    // The copy goes with the build, on its thread.
    d.reset();
    done_.store(true, std::memory_order_release);
  });
  return true;
}

std::optional<Model> Flight::Take() {
  if (!Done()) return std::nullopt;
  th_.join();
  failed_ = failing_;
  return std::exchange(result_, std::nullopt);
}

void Flight::Cancel() {
  if (!Busy()) return;
  stop_.store(true);
  th_.join();
  result_.reset();
}

}  // namespace mesh
