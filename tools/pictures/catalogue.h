#pragma once
// Every picture the build makes, by file name: the listings give them their resource ids.
#include <functional>
#include <string>
#include <vector>

#include "pictures/canvas.h"

namespace pictures {

struct NamedPicture {
    std::string name;  // file name without ".png"
    std::function<Canvas()> make;
};

std::vector<NamedPicture> Catalogue();

}  // namespace pictures
