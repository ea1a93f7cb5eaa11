#pragma once
// What app::App's members for the demo artwork use (their members.h,
// spliced inside the class, cannot include).
#include <span>
#include <string_view>
