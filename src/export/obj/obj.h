#pragma once
// Wavefront OBJ text and its material file for modelling programs. Every
// quad of the texture sheet becomes its own four vertices, four texture
// coordinates and one normal; one object per part, all sharing the material
// "atlas" that maps the sheet picture.
#include <string>
#include <string_view>
#include <vector>

#include "mesh/model.h"

namespace exporter::obj {

struct Texts {
  std::string OBJ, MTL;
};

// The OBJ text naming mtlName, and the material text naming textureName.
// Parts index the sheet's faces through their quads.
Texts Write(const mesh::Sheet& sheet, const std::vector<mesh::Part>& parts, std::string_view mtlName,
            std::string_view textureName);

// A float in the shortest plain decimal that reads back as the same 32-bit
// value, never with an exponent (0.0000001); "-0" is written "0".
std::string num(float v);

// The object name of a part: layer "/" name, in which every run of white
// space becomes one "_" and white space at both ends is dropped, so that no
// name can break a line.
std::string objName(std::string_view layer, std::string_view name);

}  // namespace exporter::obj
