#pragma once

#include <windows.h>

#include "frontend/message.h"

namespace sorvanek::window_win32 {

// Shows `message` modally over `owner`, as the system's message box does
// (its icon and sound, Enter for the default button, Esc and the close box
// for OK alone), and answers with the button chosen. Unlike the system's
// box it is wide enough for its whole title and for a path on one line,
// and its buttons speak the interface's language whatever the system's is.
frontend::MessageAnswer showMessageBox(HWND owner, const frontend::Message& message);

}  // namespace sorvanek::window_win32
