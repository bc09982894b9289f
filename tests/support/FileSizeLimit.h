#pragma once

#include <sys/resource.h>

// While it lives, no file of this process can grow past the given size: writes beyond it fail as on a full
// disk (EFBIG instead of ENOSPC), which lets a test fail a real write without mounting a small file system.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};
