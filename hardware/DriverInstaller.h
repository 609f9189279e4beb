// The USB cable's driver package on Linux: a udev rules file that a helper program
// installs, checks or removes when run with an argument list ("-i", "-c" or "-u" and the
// rules file). The helper answers through its exit code; 0 is success.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

namespace hardware {

constexpr const char* DriverHelperName = "Cindermoor";
constexpr const char* DriverPackageName = "60-rackmere-jtag.rules";

class TDriverInstaller {
public:
    using TNotify = std::function<void()>;
    using TMessage = std::function<void(const QString&)>;

    // BaseFolder: the program folder; the package and helper lie in System/Drivers below it.
    explicit TDriverInstaller(QString BaseFolder);
    virtual ~TDriverInstaller() = default;
    void SetBaseFolder(const QString& BaseFolder) { FBaseFolder = BaseFolder; }

    QString PackagePath() const;
    QString HelperPath() const;
    // The helper's exit code; a helper that cannot be started answers a failure code of
    // its own (never 0).
    virtual uint32_t RunInstallProgram(const QString& Operation, const QString& Package) const;
    // Whether Code means success; when it does not, Message gets the status text.
    static bool Classify(uint32_t Code, const QString& Package, QString& Message);
    // How a user installs Package by hand (the README's step).
    static QString ManualInstallText(const QString& Package);

    bool InstallPackage(const TNotify& OnBegin, const TNotify& OnEnd, const TMessage& OnMessage,
                        const QString& Package) const;
    bool UninstallPackage(const TNotify& OnBegin, const TNotify& OnEnd, const TMessage& OnMessage,
                          const QString& Package) const;
    bool IsPackageInstalled(const QString& Package) const;

private:
    QString FBaseFolder;
};

} // namespace hardware
