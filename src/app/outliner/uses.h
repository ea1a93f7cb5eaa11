#pragma once
// What app::App's members for the outliner use (their members.h, spliced inside
// the class, cannot include).
#include "ui/popup.h"
#include "views/outliner/outliner.h"
