#pragma once
// What app::App's members for the layer deck use (their members.h, spliced
// inside the class, cannot include).
#include "mesh/geom.h"
#include "ui/popup.h"
#include "views/deck/deck.h"
