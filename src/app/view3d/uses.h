#pragma once
// What app::App's members for the 3D view use (their members.h, spliced inside
// the class, cannot include).
#include <span>

#include "mesh/model.h"
#include "ui/popup.h"
#include "views/view3d/orbit.h"
