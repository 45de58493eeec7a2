#pragma once
// Facts about the machine and the application's situation that the operating
// system decides: whether the application is active (frontmost) or hidden,
// and the key-repeat timings. The platform layer writes the flags from its
// activation events; the frame tick, the client and the input system read
// them directly. The descriptive sections stay empty on our backends.
#include "core/String.h"
#include "core/Systems.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

// CPU feature flags, one bit per name of cpuFeatureNames, in bit order.
enum { CpuFeatureCount = 30 };
extern const char* const cpuFeatureNames[CpuFeatureCount];

struct CpuInfo {
    String vendor;
    String name;
    String speed;
    std::bitset<CpuFeatureCount> features;
};

struct SoundCardInfo {
    int channels = 0;
    bool hardwareMixing = false;
    String name;
    String driver;
    String version;
};

struct LocationInfo {
    String country;
    String language;
    String timeZone;
    String currency;
    String dateFormat;
    String timeFormat;
    bool metric = false;
};

struct DriveInfo {
    String path;
    String label;
    String fileSystem;
};

struct DrivesInfo {
    std::vector<std::unique_ptr<DriveInfo>> drives;
};

struct ComputerInfo {
    String name;
    String userName;
    String manufacturer;
    String model;
};

class SystemInfo {
  public:
    virtual ~SystemInfo() = default;

    // Reads the operating system's settings into the record; once, late in
    // start-up.
    virtual void readSettings() = 0;

    String operatingSystem;
    CpuInfo cpu;
    SoundCardInfo soundCard;
    uint32_t memory[5] = {0, 0, 0, 0, 0};
    LocationInfo location;
    // Seconds before a held key first repeats, and between repeats.
    float keyRepeatDelay = 0.5f;
    float keyRepeatInterval = 0.05f;
    DrivesInfo drives;
    ComputerInfo computer;
    // The application counts as active and not hidden until the platform
    // reports otherwise.
    bool active = true;
    bool hidden = false;
};

void setSystemInfo(SystemInfo* info);
void destroySystemInfo();
