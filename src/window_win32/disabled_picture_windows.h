#pragma once

#include <windows.h>

namespace sorvanek::window_win32 {

// A copy of `picture` as a disabled button shows it: grey and lighter, with
// the same transparent parts. The system greys a button's caption but draws
// its picture in full colour, so a disabled button would look clickable.
// Null when the picture cannot be read; the caller destroys the copy.
HICON disabledPicture(HICON picture);

}  // namespace sorvanek::window_win32
