#pragma once

#include <QIcon>

namespace sorvanek::window {

// The three pictures, each with its 32 x 32 and 16 x 16 image.
QIcon windowPicture();  // a spreadsheet page with a slanted X
QIcon findPicture();    // a folder with a magnifying glass
QIcon stopPicture();    // a stop sign

}  // namespace sorvanek::window
