/*
 * Takes two override capabilities out of the calling thread's effective set through the raw capget
 * and capset system calls, and puts the saved set back on destruction. The object must be
 * destroyed on the thread that made it, since Linux keeps capabilities per thread.
 */
#include "tests/support/Permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vialdex::test {

namespace {

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0}; // pid 0: the calling thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool readCapabilities(Capabilities &caps) { return ::syscall(SYS_capget, &caps.header, caps.data) == 0; }
bool writeCapabilities(Capabilities &caps) { return ::syscall(SYS_capset, &caps.header, caps.data) == 0; }

constexpr unsigned bit(int capability) { return 1u << (capability % 32); }

} // namespace

PermissionsObeyed::PermissionsObeyed()
{
    Capabilities caps;
    if (!readCapabilities(caps))
        return;
    m_effective[0] = caps.data[0].effective;
    m_effective[1] = caps.data[1].effective;
    // Both capabilities are in the first word.
    caps.data[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH));
    // Stays false when the kernel refused the change, and the destructor then has nothing to
    // restore.
    m_changed = writeCapabilities(caps);
}

PermissionsObeyed::~PermissionsObeyed()
{
    Capabilities caps;
    if (!m_changed || !readCapabilities(caps))
        return;
    caps.data[0].effective = m_effective[0];
    caps.data[1].effective = m_effective[1];
    writeCapabilities(caps);
}

} // namespace vialdex::test
