// Running a piece of a test where file permissions apply, also when the tests run as root
// (as they do in CI), for the cases that need a folder or a file the process may not write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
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

} // namespace testing_support
