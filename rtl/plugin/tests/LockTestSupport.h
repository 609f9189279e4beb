// Lock files held by other processes for the file-ownership and server-document tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>

#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace locktest {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A lock file as another process on this computer writes it, held with its lock (by a
// handle of its own, which counts as another holder).
class TForeignLock {
public:
    TForeignLock(const QString& document, const QByteArray& pid,
                 const QByteArray& user = GetLockUserName().toUtf8()) {
        WriteAll(GetFileLockFileName(document),
                 "Filename=x\r\nComputerName=" + GetLockComputerName().toUtf8() + "\r\nUserName=" + user +
                     "\r\nProcessID=" + pid + "\r\n");
        FHandle = ::open(QFile::encodeName(GetFileLockFileName(document)).constData(), O_RDONLY);
        ::flock(FHandle, LOCK_EX);
    }
    ~TForeignLock() { ::close(FHandle); }

private:
    int FHandle;
};

// Children that each try to take the lock of one document and hold what they got until
// the test lets them go; each reports '1' (owns it) or '0'.
class TChildren {
public:
    TChildren(const QString& document, int count) {
        EXPECT_EQ(::pipe(FStart), 0);
        EXPECT_EQ(::pipe(FResult), 0);
        EXPECT_EQ(::pipe(FFinish), 0);
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                char go = 0;
                if (::read(FStart[0], &go, 1) != 1) ::_exit(2);
                const char answer = CreateFileLock(document) >= 0 ? '1' : '0';
                if (::write(FResult[1], &answer, 1) != 1) ::_exit(2);
                ::close(FFinish[1]);
                (void)::read(FFinish[0], &go, 1); // returns when the test closes the pipe
                ::_exit(0);
            }
            FPids.push_back(pid);
        }
        ::close(FFinish[0]);
    }
    // Starts all children at once and answers how many own the document.
    int StartAndCountOwners() {
        const std::string go(FPids.size(), 'g');
        EXPECT_EQ(::write(FStart[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
        int owners = 0;
        for (size_t i = 0; i < FPids.size(); ++i) {
            char answer = 0;
            EXPECT_EQ(::read(FResult[0], &answer, 1), 1);
            owners += answer == '1';
        }
        return owners;
    }
    void Kill() {
        for (pid_t pid : FPids)
            ::kill(pid, SIGKILL);
        Reap();
    }
    ~TChildren() {
        ::close(FFinish[1]);
        Reap();
        for (int fd : {FStart[0], FStart[1], FResult[0], FResult[1]})
            ::close(fd);
    }

private:
    void Reap() {
        for (pid_t pid : FPids)
            ::waitpid(pid, nullptr, 0);
        FPids.clear();
    }
    int FStart[2]{};
    int FResult[2]{};
    int FFinish[2]{};
    std::vector<pid_t> FPids;
};

} // namespace locktest
