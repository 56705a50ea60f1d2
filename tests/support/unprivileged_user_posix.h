#pragma once

#include <sys/types.h>

#include <vector>

namespace sorvanek::testing {

// While it lives, the process acts as a user without privileges, so that a
// test of what permissions forbid proves something where the tests run as
// root (as CI does): root becomes the user "nobody", with its group and no
// supplementary groups, and is root again when this goes. Anyone else stays
// who they are. Files made meanwhile belong to that user, so a test makes
// what it needs after taking this on.
class UnprivilegedUser {
public:
    UnprivilegedUser();
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // Whether the process now runs without privileges.
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool groupsDropped_ = false;
    bool groupDropped_ = false;
    bool userDropped_ = false;
    uid_t uid_[3] = {};
    gid_t gid_[3] = {};
    std::vector<gid_t> groups_;
};

}  // namespace sorvanek::testing
