#pragma once
// SystemInfo on an SDL desktop. SDL does not report the desktop's key-repeat
// timings, so they are fixed: the first repeat after half a second, then
// about thirty a second.
#include "core/SystemInfo.h"

class SdlSystemInfo : public SystemInfo {
  public:
    void readSettings() override;
};
