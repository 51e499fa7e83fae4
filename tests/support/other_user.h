#pragma once
// What a user who is not the super-user meets: folders that refuse new files,
// folders that may not be searched. The super-user passes every permission
// test, so where the tests run as root the piece of work runs in a child
// process that became "nobody" (uid and gid 65534) first.
#include <functional>
#include <string>

namespace testing_support {

// The user the work runs as, for giving files and folders to it (chown).
unsigned OtherUserId();
unsigned OtherGroupId();

// A fresh temporary folder that the other user may search (its parents are /tmp's).
std::string OtherUserFolder();

// Runs work as a user without privileges (in a child as nobody when this
// process is root, here otherwise) and returns what it returned; "" when the
// child could not be made or did not end normally.
std::string RunAsOtherUser(const std::function<std::string()>& work);

} // namespace testing_support
