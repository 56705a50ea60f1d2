/*
 * Turns an error's kind into a fixed English prefix and appends its context unchanged.
 */
#include "index/index_error.h"

namespace sorvanek::index {

std::string IndexError::message() const {
    switch (kind) {
        case Kind::CannotOpen: return "cannot open the index: " + context;
        case Kind::NotIndex: return "not an index of sorvanek-find: " + context;
        // Leaves the switch for the final return, which also catches a value outside the enum.
        case Kind::Failed: break;
    }
    return "the index failed: " + context;
}

}  // namespace sorvanek::index
