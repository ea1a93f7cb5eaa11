#pragma once
// What app::App's members for the bones pane use (their members.h, spliced
// inside the class, cannot include).
#include "views/bones/bones.h"
#include "views/bones/reachpanel.h"
#include "views/common/pane.h"
