#include "support/unprivileged_user_posix.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <tuple>

namespace sorvanek::testing {

namespace {

// The user "nobody" of Debian and most systems, should the user database
// not know it.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

}  // namespace

// The saved IDs stay root's, which is what lets the destructor come back.
UnprivilegedUser::UnprivilegedUser() {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    uid_t uid = kNobody;
    gid_t gid = kNoGroup;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    if (::getresuid(&uid_[0], &uid_[1], &uid_[2]) != 0 || ::getresgid(&gid_[0], &gid_[1], &gid_[2]) != 0) return;
    const int count = ::getgroups(0, nullptr);
    if (count < 0) return;
    groups_.resize(static_cast<std::size_t>(count));
    if (count > 0 && ::getgroups(count, groups_.data()) != count) return;
    groupsDropped_ = ::setgroups(0, nullptr) == 0;
    if (!groupsDropped_) return;
    groupDropped_ = ::setresgid(gid, gid, gid_[2]) == 0;
    if (!groupDropped_) return;
    userDropped_ = ::setresuid(uid, uid, uid_[2]) == 0;
    active_ = userDropped_ && ::geteuid() != 0;
}

UnprivilegedUser::~UnprivilegedUser() {
    // Each step undoes one that was taken; a failure leaves nothing better
    // to do than to go on, and the next test would report it.
    if (userDropped_) std::ignore = ::setresuid(uid_[0], uid_[1], uid_[2]);
    if (groupDropped_) std::ignore = ::setresgid(gid_[0], gid_[1], gid_[2]);
    if (groupsDropped_) std::ignore = ::setgroups(groups_.size(), groups_.data());
}

}  // namespace sorvanek::testing
