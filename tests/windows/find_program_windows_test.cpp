// The built sorvanek-find on a real tree: Chinese names and arguments reach
// it through the wide command line and come back as UTF-8 on a pipe; the
// hidden and system attributes select as the listings say; long paths are
// walked; nested roots compare ignoring case; refusals and exit statuses.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "find_records.h"
#include "support/fixtures.h"
#include "temp_tree.h"
#include "text/wide_text_windows.h"

namespace sorvanek::testing {
namespace {

// Starts as status 0 with empty texts, and is returned so when the program cannot be started; the
// failure recorded by runFind is then what tells the two apart.
struct FindRun {
    DWORD exitStatus = 0;
    std::string out;
    std::string err;
};

// Quoted as the C runtime unquotes: backslashes double only before a quote.
std::wstring quoted(const std::wstring& argument) {
    // The quotes are written around every argument, so an empty one stays an argument of its own
    // and blanks do not split one.
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 2 * 1 + 1 = 3, which read back as a backslash and a
        // plain quote; before any other character the run is copied as it is.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // A run at the end stands before the closing quote. A tree root ending in one backslash gets
    // two; with one, the closing quote would be taken as text and the next argument joined on.
    out.append(2 * backslashes, L'\\');
    out.push_back(L'"');
    return out;
}

// Holds one output stream of the child. A file takes output of any length while the parent merely
// waits, where a pipe nobody reads could fill and block the child.
class CaptureFile {
public:
    explicit CaptureFile(const std::wstring& path) : path_(path) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    }
    ~CaptureFile() {
        // Closed first: the handle was opened without FILE_SHARE_DELETE, so deleting the file
        // while it is open would fail.
        CloseHandle(handle_);
        DeleteFileW(path_.c_str());
    }
    // A copy would close the same handle and delete the same file a second time.
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    HANDLE handle() const { return handle_; }
    std::string contents() const {
        std::string bytes;
        // The child's inherited handle shares this one's file position, which is left at the end
        // of what was written; reading without the rewind would give nothing.
        SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
        return bytes;
    }

private:
    std::wstring path_;
    HANDLE handle_;
};

FindRun runFind(const TempTree& tree, const std::vector<std::string>& arguments) {
    wchar_t program[MAX_PATH] = {};
    GetFullPathNameW(text::wideFromUtf8(SORVANEK_FIND).c_str(), MAX_PATH, program, nullptr);
    // The program's name leads the line because the child takes the first word as its own name,
    // not as an argument.
    std::wstring line = quoted(program);
    for (const std::string& argument : arguments) line += L" " + quoted(text::wideFromUtf8(argument));

    const std::wstring captures = text::wideFromUtf8(tree.root());
    // The captures lie in the searched root itself, so they have to be names the search passes
    // over, as the cases expect of 你好.txt.
    CaptureFile out(captures + L"out.txt");
    CaptureFile err(captures + L"err.txt");
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Reading NUL gives end of file at once, so the child cannot wait for input from the test's
    // console.
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The three handles count only with this flag, and reach the child only because each is
    // inheritable and CreateProcessW is told to inherit.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out.handle();
    startup.hStdError = err.handle();
    PROCESS_INFORMATION process{};
    FindRun run;
    // CreateProcessW may write into the command line, hence the mutable data().
    const bool started =
        CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(input);
    if (!started) {
        ADD_FAILURE() << "cannot start sorvanek-find: error " << GetLastError();
        return run;
    }
    // After a minute the child is ended by force. The second wait lets it be really gone before
    // its status is read and its capture files are closed and deleted.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "sorvanek-find did not end";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    GetExitCodeProcess(process.hProcess, &run.exitStatus);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Read only once the process has ended, so the texts are complete.
    run.out = out.contents();
    run.err = err.contents();
    return run;
}

// The lines of the output, each of which must end in CR LF (the text mode of
// a Windows program's stdout), as a set: the listing order is the file
// system's.
std::set<std::string> linesOf(const std::string& out) {
    // A set also folds equal lines: a record printed twice is not noticed here.
    std::set<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // getline takes the LF away and leaves the CR, so a line ended by LF alone fails here but
        // is still compared by its text.
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.insert(line);
    }
    return lines;
}

std::string json(const std::string& text) {
    std::string out;
    sorvanek::app::appendJsonString(text, out);
    return out;
}

class FindProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string workbook = fixtureBytes("xlwt-basic.xls");
        tree.writeFile("报表.xls", workbook);
        tree.writeFile("hidden.xls", workbook);
        tree.setAttributes("hidden.xls", FILE_ATTRIBUTE_HIDDEN);
        tree.writeFile("system.xls", workbook);
        tree.setAttributes("system.xls", FILE_ATTRIBUTE_SYSTEM);
        // The length is given because the text starts with a NUL, at which a plain literal would
        // end: 3 control bytes, 8 for " binary " and 6 for the two Chinese characters in UTF-8
        // make 17.
        tree.writeFile("not-a-workbook.xls", std::string("\0\x01\x02 binary 你好", 17));
        // A full workbook whose name also holds the keyword, yet no case expects it: its extension
        // keeps it out.
        tree.writeFile("你好.txt", workbook);
        tree.makeDirectory("Sub");
        tree.writeFile("Sub\\深.xls", workbook);
        tree.makeDirectory("hidden-dir");
        tree.setAttributes("hidden-dir", FILE_ATTRIBUTE_HIDDEN);
        tree.writeFile("hidden-dir\\h.xls", workbook);
        tree.makeDirectory("system-dir");
        tree.writeFile("system-dir\\s.xls", workbook);
        // Set after the file is in place. A recursive search is expected to skip the directory,
        // and s.xls with it.
        tree.setAttributes("system-dir", FILE_ATTRIBUTE_SYSTEM);
        // Five levels of 61 characters after "Sub" make 308, and the file name brings it to 314
        // before the root is counted, past the classic 260.
        std::string relative = "Sub";
        for (int level = 0; level < 5; ++level) {
            relative += "\\" + std::string(60, static_cast<char>('k' + level));
            tree.makeDirectory(relative);
        }
        longWorkbook = tree.writeFile(relative + "\\长.xls", workbook);
    }

    std::string at(const std::string& relative) const { return tree.root() + relative; }

    TempTree tree;
    std::string longWorkbook;
};

TEST_F(FindProgram, ListsTheMatchesOfEachWay) {
    const std::string root = tree.root();
    // The file that holds no workbook is named on stderr wherever it is a
    // candidate, without changing the exit status.
    const std::string noWorkbook = "sorvanek-find: " + at("not-a-workbook.xls") + ": not a workbook: unknown format";
    std::string where;
    sorvanek::app::appendField(at("报表.xls"), false, where);
    where += "\tText\tB1\t你好，世界";
    const struct {
        std::vector<std::string> arguments;
        DWORD exitStatus;
        std::set<std::string> lines;
        std::set<std::string> said;
    } cases[] = {
        {{"你好", root}, 0, {at("报表.xls"), at("hidden.xls"), at("system.xls")}, {noWorkbook}},
        {{"-r", "你好", root},
         0,
         {at("报表.xls"), at("hidden.xls"), at("Sub\\深.xls"), at("hidden-dir\\h.xls"), longWorkbook},
         {noWorkbook}},
        {{"-n", "报", "", root}, 0, {at("报表.xls")}, {}},
        {{"ＨＥＬＬＯ", root}, 0, {at("报表.xls"), at("hidden.xls"), at("system.xls")}, {noWorkbook}},
        {{"-r", "-n", "深", "hello", root + "SUB", root + "sub\\"}, 0, {at("SUB\\深.xls")}, {}},
        {{"nowhere to be found", root}, 1, {}, {noWorkbook}},
        {{"-s", "nowhere to be found", root}, 1, {}, {}},
        {{"你好", root + "missing"}, 2, {}, {"sorvanek-find: " + root + "missing: No such file or directory"}},
        {{"你好", at("报表.xls")}, 2, {}, {"sorvanek-find: " + at("报表.xls") + ": Not a directory"}},
        {{"你好", "-n", "报", root, "--where"}, 0, {where}, {}},
        {{"--json", "-n", "报", "你好", root}, 0, {"{\"path\":" + json(at("报表.xls")) + "}"}, {}},
    };
    // The runs share one tree, which they only read. An empty set for stderr demands silence, as
    // with -s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const FindRun run = runFind(tree, c.arguments);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
        EXPECT_EQ(linesOf(run.out), c.lines);
        EXPECT_EQ(linesOf(run.err), c.said);
    }
}

TEST_F(FindProgram, NullEndsEveryRecord) {
    const FindRun run = runFind(tree, {"-0", "-n", "报", "你好", tree.root()});
    EXPECT_EQ(run.exitStatus, 0u) << run.err;
    // Compared whole, since linesOf would demand CR LF. The NUL is added as a char; as a string
    // literal it would add nothing.
    EXPECT_EQ(run.out, at("报表.xls") + '\0');
}

// The window's own texts where the display language is Simplified Chinese
// (CTest runs this once more under a Chinese locale, which wine takes for
// the display language), English elsewhere.
TEST_F(FindProgram, RefusalsGoToStderrInUtf8InTheDisplayLanguage) {
    const LANGID language = GetUserDefaultUILanguage();
    const bool chinese = language == MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED) ||
                         language == MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SINGAPORE);
    char asked[16] = {};
    // When the variable is set, the display language must agree with it; otherwise a Chinese run
    // that fell back to English would pass unnoticed.
    if (GetEnvironmentVariableA("SORVANEK_TEST_DISPLAY_LANGUAGE", asked, sizeof asked) > 0) {
        ASSERT_EQ(std::string(asked) == "zh-CN", chinese) << "display language " << language;
    }
    // A zero width space as name filter and a soft hyphen as keyword count as empty, so they are
    // refused like "".
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"", tree.root()}, chinese ? "请输入搜索条件？" : "Please enter a keyword or a name filter."},
        {{"-n", "\u200B", "\u00AD", tree.root()}, chinese ? "请输入搜索条件？" : "Please enter a keyword or a name filter."},
        {{"你好"}, chinese ? "请选择搜索范围？" : "Please choose a directory to search."},
    };
    for (const auto& c : cases) {
        const FindRun run = runFind(tree, c.arguments);
        EXPECT_EQ(run.exitStatus, 2u);
        EXPECT_EQ(run.out, "");
        // Said as a mistake on the command line is, the usage lines after it.
        EXPECT_TRUE(run.err.starts_with("sorvanek-find: " + c.message + "\r\n")) << run.err;
        EXPECT_TRUE(linesOf(run.err).contains("       sorvanek-find --index-faults INDEX")) << run.err;
    }
}

}  // namespace
}  // namespace sorvanek::testing
