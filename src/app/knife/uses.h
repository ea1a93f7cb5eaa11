#pragma once
// What app::App's members for the knife use (their members.h, spliced inside
// the class, cannot include).
#include <span>

#include "palette/item.h"
#include "views/knife/knife.h"
