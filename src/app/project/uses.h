#pragma once
// What app::App's members for the project, the launcher and the folder picker
// use (their members.h, spliced inside the class, cannot include).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "doc/document.h"
#include "fsbrowse/native.h"
#include "userlib/filter.h"
#include "views/dialogs/unsaved.h"
#include "views/picker/dirpicker.h"
#include "views/project/launcher.h"
#include "views/project/project.h"
#include "views/project/recent.h"
