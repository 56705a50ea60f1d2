#pragma once

#include <optional>
#include <string>

#include <QString>

namespace sorvanek::window {

// Qt's messages while the application object is made. Qt says it cannot
// reach a display in several lines and then aborts; while this lives, its
// messages are held back, and that failure ends the program with one line
// on stderr and status 1. Whatever else was held is written out when it goes.
class StartUpMessages {
public:
    explicit StartUpMessages(std::string program);
    ~StartUpMessages();
    StartUpMessages(const StartUpMessages&) = delete;
    StartUpMessages& operator=(const StartUpMessages&) = delete;
};

// One line for stderr when no installed font has every character of
// `captions` (a row of boxes is all the user would see otherwise), naming the
// package that brings one; nothing when some font has them all.
std::optional<QString> missingFontNotice(const QString& captions);

}  // namespace sorvanek::window
