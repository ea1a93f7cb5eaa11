#pragma once
// One recent project as the launcher and the Project pane list it.
#include <string>

namespace views {

struct RecentEntry {
  std::string Dir;         // the project folder
  std::string Title;       // the title noted with it, else the folder's name
  bool Reachable = false;  // the folder still holds a project file
};

}  // namespace views
