#pragma once
// What app::App's members for the libraries' menus and tags use (their
// members.h, spliced inside the class, cannot include).
#include <span>

#include "app/library/tagfield.h"
#include "palette/library.h"
#include "ui/popup.h"
#include "userlib/filter.h"
#include "userlib/meta.h"
