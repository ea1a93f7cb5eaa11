#pragma once
// The application's one running recording: what it films, its frozen plan
// and settings, the frames taken so far and where they go (the offline
// writer, or the live stream of a window recording), with the films and
// buffers it reuses from frame to frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/xform.h"
#include "app/kinds.h"
#include "gpu/mesh.h"
#include "mesh/geom.h"
#include "movie/stream.h"
#include "movie/writer.h"
#include "rl/core/types.h"
#include "views/view3d/backdrop.h"
#include "views/view3d/orbit.h"
#include "views/recorder/record.h"
#include "views/view3d/shot.h"

namespace app {

struct recording {
  views::RecordPlan plan;
  views::RecordSource src;
  views::OrbitAngles angles;  // base camera angles, already fitted
  int w = 0, h = 0;           // frame size (even); window: the video's size once open
  bool fit = false;
  views::RecordMotion motion;
  int style = 0;  // gpu::ModelStyle
  views::GridStyle grid = views::kGroundNone;
  views::Backdrop bg;
  std::string rend;  // the vector renderer's id
  int i = 0;         // frames taken (window: sent)
  int total = 0;     // frames to take, or the cap of a recording the user stops

  // Phrase: the model split into rig groups on its own GPU mesh, and the
  // placement of every part on every frame.
  std::unique_ptr<gpu::Mesh> rigged;
  std::vector<std::vector<doc::Xform>> poses;
  std::vector<rl::Matrix> mats;  // the frame's part matrices, reused
  mesh::Place place;             // the placement of the model it was split from

  std::optional<movie::Writer> out;     // every source but the window
  std::optional<movie::Stream> stream;  // the window, once its size settled
  std::vector<std::string> stems;

  // Window.
  views::WindowPlan wplan;
  std::vector<uint8_t> buf;  // one RGBA frame of InW × InH, rows from the top
  rl::Image screen;          // the read-back, reused
  int sawW = 0, sawH = 0;    // the size of the previous capture
  double capturedAt = 0;     // input-frame time of the last frame sent

  bool paused = false;  // canvas and window only

  views::CanvasFilm film;  // canvas
  views::ShotFilm shot;    // model, vector and phrase
  bool saidProcessorSmooths = false;  // the status line said the driver cannot smooth
  uint64_t lastRev = 0;    // canvas: the document revision of the last frame
  double lastAt = 0;       // canvas: input-frame time of the last frame

  recording() = default;
  recording(const recording&) = delete;
  recording& operator=(const recording&) = delete;

  bool Done() const { return i >= total; }
  float Progress() const { return total <= 0 ? 0.0f : float(i) / float(total); }
  // A window recording that is taking frames.
  bool Feeding() const { return src.FilmsTheWindow() && !paused; }
  // Whether a capture of w × h is the size the previous one saw.
  bool sizeSettled(int cw, int ch) const { return cw == sawW && ch == sawH; }
  // Gives the files up: the frames folder goes, the encoder is killed and
  // its file removed.
  void abandon();
};

// "the ffmpeg on this machine cannot write a video" once the probe has found
// no encoder that works; empty otherwise, and while it runs (never waits).
std::string_view whyNoEncoder();
// The pane kind whose camera a source looks through: the rig view for an
// animation phrase, the 3D view otherwise.
Kind cameraKindFor(views::RecordSource src);
// The GIF and MP4 suffixes of a source's files.
std::pair<std::string_view, std::string_view> recordSuffixes(views::RecordSource src);
// The frames to take: the canvas's cap, else the plan's.
int recordTotal(views::RecordSource src, const views::RecordPlan& plan, int canvasMins);
// One matrix per part of the rigged mesh for frame i: the pose's parts
// moved, the last group (cells bound to no part) and everything past the
// poses at identity.
void recordPoseMatrices(const mesh::Place& place, const recording& r, int i, std::vector<rl::Matrix>& mats);

}  // namespace app
