#pragma once

#include <memory>
#include <string>

class QWidget;

namespace sorvanek::window {

// The desktop's way of opening a document in the application associated
// with its type. Whether that works is the desktop's business: nothing is
// reported back.
class Desktop {
public:
    virtual ~Desktop() = default;
    // `path` is a narrow path (see native_path.h); `owner` is the window
    // asking, for desktops that place what they open relative to it.
    virtual void open(QWidget& owner, const std::string& path) = 0;
};

// The desktop of the platform the program runs on.
std::unique_ptr<Desktop> makePlatformDesktop();

}  // namespace sorvanek::window
