/*
 * Plays the window and its user while a test drives the core. A click on the close box asks the
 * core's guard, and a close asked for by the core is counted and then goes the same way. Message
 * boxes take scripted answers in order, and a turn of events runs at most one queued action.
 * CoreUnderTest joins view, clock and runner to one core, and yieldUntil moves the clock so that
 * yields can bring turns.
 */
#include "fake_view.h"

#include <memory>

namespace sorvanek::frontend::testing {

void FakeView::clickCloseBox() {
    if (core->queryUnload()) closed = true;
}

void FakeView::scopeListRemove(std::size_t position) {
    scope.erase(scope.begin() + static_cast<std::ptrdiff_t>(position));
    selected.reset();
}

MessageAnswer FakeView::messageBoxShow(const Message& message) {
    shown.push_back(message);
    if (answers.empty()) return message.defaultButton;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeView::windowClose() {
    ++closeRequests;
    clickCloseBox();
}

void FakeView::eventsHandle() {
    ++turns;
    if (duringTurns.empty()) return;
    // Taken off the queue before it runs, so an action that leads to another turn gets the next
    // action and not itself again.
    const std::function<void()> action = std::move(duringTurns.front());
    duringTurns.pop_front();
    action();
}

CoreUnderTest::CoreUnderTest()
    : core(
          view,
          [this](search::SearchWindow& window) {
              // The runner member is declared before core, so its null initialiser has already run
              // and cannot wipe the pointer stored here.
              auto made = std::make_unique<ScriptedRunner>(window);
              runner = made.get();
              return made;
          },
          clock) {
    view.core = &core;
    core.load();
}

bool CoreUnderTest::yieldUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
        clock.advance(EventTurns::kInterval);
        core.yield();
    }
    return done();
}

}  // namespace sorvanek::frontend::testing
