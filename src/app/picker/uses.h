#pragma once
// What app::App's members for the folder picker use (their members.h,
// spliced inside the class, cannot include).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "app/picker/picker.h"
#include "fsbrowse/native.h"
#include "views/picker/dirpicker.h"
