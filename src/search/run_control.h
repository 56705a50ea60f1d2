#pragma once

#include <chrono>
#include <cstdint>

namespace sorvanek::search {

// The turns a probe gives its host while it reads a workbook.
class ProbeTurns {
public:
    virtual ~ProbeTurns() = default;

    // Lets the host handle its pending events. Called very often (after
    // every cell of a probe), so it must cost next to nothing when no event
    // is due.
    virtual void yield() = 0;
    // `count` yields in a row with nothing for the host to see between
    // them (the empty cells of a used range that the probe passes over): a
    // host may handle its events once for all of them, so that a sheet's
    // empty cells cost no time. This default yields once; a host that
    // counts its yields counts `count`.
    virtual void yieldBatch(std::uint64_t count) {
        if (count > 0) yield();
    }
    // False for a host whose yields do nothing (a worker's, probing ahead):
    // as edits come only in turns, its inputs stay as they are for a whole
    // probe, which need not then yield or look at them cell by cell.
    virtual bool takesTurns() const { return true; }
};

// How a run and its host steer each other: the stop request, the close
// guard, the turns, the clock.
class RunControl : public ProbeTurns {
public:
    // The stop request: cleared as a run begins, set by Stop, set again as
    // the run ends.
    virtual void setStopRequest(bool requested) = 0;
    // What the engine's stop checks look at. A host that takes stop
    // requests outside its yields (the command line's Ctrl-C) makes them
    // seen here too.
    virtual bool stopRequested() = 0;

    // Whether the window may close: cleared while a workbook probe runs. A
    // window that accepts a close while a run yields sets the stop request,
    // so that the run ends as a stopped run does before it touches the
    // window again.
    virtual void setCanClose(bool canClose) = 0;
    // Whether the window has accepted a close during the run: the run then
    // ends at once, without finishing a flat listing or probing the
    // workbook it has just named.
    virtual bool closing() const = 0;

    // The time the engine measures its own work by, so that a walk through
    // directories without workbooks still gives the host a turn every so
    // often. The steady clock unless a test drives it.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
};

}  // namespace sorvanek::search
