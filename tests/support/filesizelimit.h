#pragma once

#include <sys/resource.h>

#include <csignal>

namespace Dravik::Test {

// Limits the size of files this process writes while it lives, as a full disk
// would: a write past it fails with EFBIG instead of raising SIGXFSZ. Nothing
// outside the test process is touched.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
};

} // namespace Dravik::Test
