#pragma once
// SystemInfo on POSIX. The key-repeat timings are fixed defaults; a windowing
// backend may read the desktop's own.
#include "core/SystemInfo.h"

class PosixSystemInfo : public SystemInfo {
  public:
    void readSettings() override;
};
