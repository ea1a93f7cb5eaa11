#pragma once
// What app::App's members for the media library and its pane use (their
// members.h, spliced inside the class, cannot include).
#include <map>
#include <memory>
#include <span>

#include "media/library.h"
#include "userlib/filter.h"
#include "views/imageedit/imageedit.h"
#include "views/media/mediapane.h"
#include "views/media/mediathumbs.h"
