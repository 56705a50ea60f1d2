#pragma once

#include <string>
#include <string_view>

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

// The caption of the button that gives `answer`, in the interface's
// language whatever the system's is ("&" before the access key); empty for
// None.
constexpr std::string_view buttonCaption(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok: return "确定";
        case MessageAnswer::Yes: return "是(&Y)";
        case MessageAnswer::No: return "否(&N)";
        case MessageAnswer::None: break;
    }
    return {};
}

}  // namespace sorvanek::frontend
