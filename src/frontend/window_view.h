#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "frontend/message.h"
#include "search/search_window.h"

namespace sorvanek::frontend {

// What the window's behaviour (WindowCore) needs of a window made with some
// toolkit: the controls it reads and writes, its message boxes, the desktop
// behind it, and its event loop. Texts are UTF-8; paths are the platform's
// narrow paths (the name's own bytes on POSIX, UTF-8 on Windows). The names
// say which control each call is about, so that a view can implement this
// beside the engine's interface that WindowCore implements.
class WindowView {
public:
    virtual ~WindowView() = default;

    // ChkSubDir, "包含子目录".
    virtual bool subdirectoryBoxTicked() const = 0;
    // Dir1: the full path of the highlighted entry (the open directory until
    // the user highlights another); nothing while the list shows nothing.
    virtual std::optional<std::string> directoryListHighlighted() const = 0;

    // List2, the scope list, by position.
    virtual std::size_t scopeListCount() const = 0;
    virtual std::string scopeListEntry(std::size_t position) const = 0;
    virtual void scopeListAppend(const std::string& path) = 0;
    // The entry the user selected; nothing when none is.
    virtual std::optional<std::size_t> scopeListSelected() const = 0;
    // Removes the entry; afterwards no entry is selected.
    virtual void scopeListRemove(std::size_t position) = 0;

    // List1, the results list: each result shows its path; where it matched
    // is the view's to show or not.
    virtual void resultsListClear() = 0;
    virtual void resultsListAppend(const search::SearchResult& result) = 0;

    // StatusBar1: sets the status line and repaints it at once.
    virtual void statusLineSet(const std::string& text) = 0;
    // txtKey takes the input focus.
    virtual void keywordBoxFocus() = 0;
    // CmdFind. When Find has the focus as it is disabled, the focus moves to
    // CmdStop, the button the user needs next, and not to a text box whose
    // text the next key would replace.
    virtual void findButtonEnable(bool enabled) = 0;

    // A modal box over the window; returns the button that answered it. The
    // window is active again afterwards.
    virtual MessageAnswer messageBoxShow(const Message& message) = 0;
    // Hands the document to the desktop's "open" (the shell on Windows); what
    // comes of it is the desktop's business.
    virtual void documentOpen(const std::string& path) = 0;
    // Asks the window to close as its close box does; the request comes back
    // through WindowCore::queryUnload.
    virtual void windowClose() = 0;
    // Lets the toolkit handle every pending event (input, painting, timers)
    // and returns. WindowCore calls it from the engine's yields only when a
    // turn is due, every few milliseconds.
    virtual void eventsHandle() = 0;
};

}  // namespace sorvanek::frontend
