#pragma once

#include <string>

namespace sorvanek::frontend {

// One modal message box as the window shows it, in no toolkit's terms.
enum class MessageIcon { Information, Question };
enum class MessageButtons { Ok, YesNo };
// The button that answered a box; None when it was closed without one.
enum class MessageAnswer { None, Ok, Yes, No };

struct Message {
    MessageIcon icon = MessageIcon::Information;
    std::string title;  // UTF-8
    std::string text;   // UTF-8
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultButton = MessageAnswer::Ok;

    bool operator==(const Message&) const = default;
};

}  // namespace sorvanek::frontend
