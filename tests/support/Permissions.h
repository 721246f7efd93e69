#pragma once

namespace vialdex::test {

// While it lives, the calling thread is held to the permissions of files and
// folders even when the tests run as root: the capabilities that override
// them are left out of its effective set (they stay permitted and come back
// when the object goes). A read-only file or folder then means the same to
// a test run by root as to any user.
class PermissionsObeyed {
public:
    PermissionsObeyed();
    ~PermissionsObeyed();
    PermissionsObeyed(const PermissionsObeyed &) = delete;
    PermissionsObeyed &operator=(const PermissionsObeyed &) = delete;

private:
    unsigned m_effective[2] = {};
    bool m_changed = false;
};

} // namespace vialdex::test
