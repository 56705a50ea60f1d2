#pragma once

#include <string>

#include <QString>

namespace sorvanek::window {

// What xdg-open is given to open the document at the narrow path `path`:
// the path itself when its bytes are UTF-8; otherwise (a name unpacked from
// an old archive, say) a file URL with the path's bytes percent-encoded,
// because the launcher's argument is passed as text and a decoded name
// would name another file.
QString launcherArgument(const std::string& path);

}  // namespace sorvanek::window
