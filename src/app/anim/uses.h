#pragma once
// What app::App's members for the rig view and the animation pane use (their
// members.h, spliced inside the class, cannot include).
#include "views/anim/anim.h"
#include "views/anim/rig3d.h"
