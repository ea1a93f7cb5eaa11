#pragma once
// What app::App's members for the image editor use (their members.h, spliced
// inside the class, cannot include).
#include "views/imageedit/imageedit.h"
