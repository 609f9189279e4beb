// Running a piece of a test where file permissions apply, also when the tests run as root
// (as they do in CI), for the cases that need a folder or a file the process may not write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

constexpr uid_t cNobody = 65534;

// Body runs in a child process, which first gives up root for the user "nobody" when it
// has root. Folders of ours on the way to Folder are opened for others to pass through
// (not to read or write), so that the child reaches Folder. Answers Body's result, or -1
// when the child did not end normally.
inline int RunWithoutRoot(const QString& Folder, const std::function<int()>& Body) {
    if (geteuid() == 0) {
        for (QString dir = QFileInfo(Folder).absoluteFilePath(); dir.size() > 1;
             dir = QFileInfo(dir).absolutePath()) {
            struct stat st {};
            const QByteArray name = QFile::encodeName(dir);
            if (::stat(name.constData(), &st) == 0 && st.st_uid == 0 && !(st.st_mode & S_IXOTH))
                ::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH);
        }
    }
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(cNobody) != 0 || setuid(cNobody) != 0))
            _exit(125);
        int result = 126;
        try {
            result = Body();
        } catch (...) {}
        _exit(result);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives up, for the rest of this process, root's right to read and search files whatever
// their modes say, so that a file of mode 000 cannot be read here, as it cannot by its user.
// True when the process holds that right no more.
inline bool DropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const uint32_t bit = 1u << (capability % 32);
        data[capability / 32].effective &= ~bit;
        data[capability / 32].permitted &= ~bit;
        data[capability / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace testing_support
