// A file system of its own, small and filled to its last byte, for saves that must fail as
// on a full disk: a tmpfs mounted over a temporary folder (only root may mount one; Folder()
// is empty elsewhere, and the test says it skipped).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "testing/TestSupport.h"

namespace testing_support {

class TFullDisk {
public:
    TFullDisk() {
        const QString folder = MakeTempDir(QStringLiteral("full disk"));
        if (::geteuid() == 0 &&
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0)
            FFolder = folder;
    }
    ~TFullDisk() {
        if (!FFolder.isEmpty()) ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

    const QString& Folder() const { return FFolder; }
    // Takes every byte left: a later write finds the disk full.
    void Fill() {
        const int handle = ::open(QFile::encodeName(FFolder + QStringLiteral("/.filler")).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (handle < 0) return;
        const QByteArray block(4096, 'x');
        while (::write(handle, block.constData(), size_t(block.size())) > 0) {}
        // The last bytes of a page.
        while (::write(handle, "x", 1) > 0) {}
        ::close(handle);
    }

private:
    QString FFolder;
};

} // namespace testing_support
