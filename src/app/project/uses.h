#pragma once
// What app::App's members for the project and the launcher use (their
// members.h, spliced inside the class, cannot include).
#include <functional>

#include "doc/document.h"
#include "project/folder.h"
#include "userlib/filter.h"
#include "views/dialogs/unsaved.h"
#include "views/project/launcher.h"
#include "views/project/project.h"
#include "views/project/recent.h"
