#pragma once
// What app::App's members for the layer deck use (their members.h, spliced
// inside the class, cannot include).
#include "mesh/geom.h"
#include "mesh/model.h"
#include "ui/popup.h"
#include "views/deck/deck.h"
#include "views/view3d/orbit.h"
