#include "frontend/window_core.h"

#include <utility>

#include "frontend/window_texts.h"

namespace sorvanek::frontend {

Message noticeMessage(const std::string& applicationTitle, const std::string& text) {
    return {MessageIcon::Information, applicationTitle, text, MessageButtons::Ok, MessageAnswer::Ok};
}

Message openQuestion(const std::string& applicationTitle, const std::string& path) {
    return {MessageIcon::Question, applicationTitle, "是否打开文档“" + path + "”？", MessageButtons::YesNo,
            MessageAnswer::Yes};
}

Message aboutMessage(const std::string& applicationTitle) {
    // Titled with a fixed text of its own, not the application title.
    return {MessageIcon::Information, "Quenmora", applicationTitle + "1.0", MessageButtons::Ok, MessageAnswer::Ok};
}

WindowCore::WindowCore(WindowView& view, const SearchRunnerFactory& makeRunner, CoarseClock& clock)
    : view_(view), turns_(clock), runner_(makeRunner(*this)) {}

WindowCore::~WindowCore() = default;

void WindowCore::load() {
    applicationTitle_ = std::string(kWindowCaption);
    BlnCanClose = true;
}

void WindowCore::keywordChanged(std::string text) {
    keyword_ = std::move(text);
    ++keywordRevision_;
}

void WindowCore::nameFilterChanged(std::string text) { nameFilter_ = std::move(text); }

void WindowCore::findClick() {
    running_ = true;
    runner_->find();
    running_ = false;
    // A close that was kept through the last probe of the run.
    closeIfPending();
}

void WindowCore::stopClick() { runner_->stop(); }

void WindowCore::addClick() {
    const std::optional<std::string> highlighted = view_.directoryListHighlighted();
    if (!highlighted) return;
    const std::size_t count = view_.scopeListCount();
    for (std::size_t position = 0; position < count; ++position) {
        if (view_.scopeListEntry(position) == *highlighted) return;  // exact, letter case counts
    }
    view_.scopeListAppend(*highlighted);
}

void WindowCore::clearClick() {
    const std::optional<std::size_t> selected = view_.scopeListSelected();
    if (selected) view_.scopeListRemove(*selected);
}

void WindowCore::clearResultsClick() { view_.resultsListClear(); }

void WindowCore::resultDoubleClick(const std::optional<std::string>& entry) {
    if (!entry) return;
    if (ask(openQuestion(applicationTitle_, *entry)) != MessageAnswer::Yes) return;
    view_.documentOpen(*entry);
}

void WindowCore::aboutClick() { ask(aboutMessage(applicationTitle_)); }

bool WindowCore::queryUnload() {
    if (!BlnCanClose) {
        // A probe holds a workbook: nothing shows now, and the window closes
        // as soon as the probe has returned.
        closePending_ = true;
        return false;
    }
    closePending_ = false;
    // The run that is yielding now sits on this thread's stack below the
    // handler, so the window can go only once the run has returned: this
    // makes it end at its next stop check, a flat listing's included.
    if (running_) {
        BlnStop = true;
        BlnClosing = true;
    }
    return true;
}

void WindowCore::closeIfPending() {
    if (closePending_ && BlnCanClose) view_.windowClose();
}

void WindowCore::takeTurn() {
    view_.eventsHandle();
    turns_.taken();
    closeIfPending();
}

bool WindowCore::recursive() const { return view_.subdirectoryBoxTicked(); }

std::size_t WindowCore::scopeCount() const { return view_.scopeListCount(); }

std::optional<std::string> WindowCore::scopeEntry(std::size_t position) const {
    if (position >= view_.scopeListCount()) return std::nullopt;
    return view_.scopeListEntry(position);
}

void WindowCore::refused(search::Refusal reason) {
    showNotice(std::string(refusalText(reason)));
    if (reason == search::Refusal::NoCriteria) focusKeyword();
}

void WindowCore::examining(const std::string& path) { setStatus(std::string(kExamining) + path); }

void WindowCore::runEnded() {
    setStatus("");
    setFindEnabled(true);
}

void WindowCore::clearResults() { view_.resultsListClear(); }

void WindowCore::appendResult(const search::SearchResult& result) { view_.resultsListAppend(result); }

void WindowCore::setStatus(const std::string& text) {
    // The engine names each workbook here before it probes it: a point
    // between probes, where a close kept through the last one is carried out.
    closeIfPending();
    view_.statusLineSet(text);
}

void WindowCore::showNotice(const std::string& text) { ask(noticeMessage(applicationTitle_, text)); }

void WindowCore::focusKeyword() { view_.keywordBoxFocus(); }

void WindowCore::setFindEnabled(bool enabled) { view_.findButtonEnable(enabled); }

MessageAnswer WindowCore::ask(const Message& message) { return view_.messageBoxShow(message); }

}  // namespace sorvanek::frontend
