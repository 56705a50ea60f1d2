#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::app {

// The program's arguments as UTF-8, taken from the wide command line: the
// narrow argv of a Windows program is in the ANSI code page and loses every
// character outside it (a Chinese path on a Western system, or any
// character beyond GBK on a Chinese one).
class Utf8Arguments {
public:
    Utf8Arguments();  // from GetCommandLineW()

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    // argv-style: count() texts and a null pointer after them.
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Splits a command line as the C runtime does for argv: white space
// separates; double quotes group and are removed; 2n backslashes before a
// quote give n and the quote groups, 2n+1 give n and a literal quote; other
// backslashes are literal; "" inside a quoted part is a literal quote. The
// program name, the first, ends at the next white space outside quotes and
// takes backslashes as they are.
std::vector<std::string> splitCommandLine(std::wstring_view commandLine);

}  // namespace sorvanek::app
