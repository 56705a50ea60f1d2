/*
 * Looks up a control by name and derives the Tab order, both by scanning the constant control
 * table on each call. What they return refers to static data, so it stays valid.
 */
#include "frontend/window_layout.h"

#include <algorithm>
#include <cstdlib>

namespace sorvanek::frontend {

const ControlLayout& controlLayout(std::string_view name) {
    const auto found = std::find_if(kWindowControls.begin(), kWindowControls.end(),
                                    [name](const ControlLayout& control) { return control.name == name; });
    if (found == kWindowControls.end()) std::abort();  // a name the layout does not have is a bug of the caller
    return *found;
}

std::vector<std::string_view> tabOrder() {
    std::vector<const ControlLayout*> focusable;
    for (const ControlLayout& control : kWindowControls) {
        if (control.kind == ControlKind::Frame || control.kind == ControlKind::Label ||
            control.kind == ControlKind::StatusBar) {
            continue;
        }
        focusable.push_back(&control);
    }
    // The tab number decides, not the place in the table: Dir1 (1) comes first, since Frame1 (0)
    // was skipped, and CmdClear (15) follows ChkSubDir (14).
    std::sort(focusable.begin(), focusable.end(),
              [](const ControlLayout* a, const ControlLayout* b) { return a->tab < b->tab; });
    std::vector<std::string_view> names;
    for (const ControlLayout* control : focusable) names.push_back(control->name);
    return names;
}

}  // namespace sorvanek::frontend
