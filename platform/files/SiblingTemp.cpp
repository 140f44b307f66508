#include "platform/files/SiblingTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tag is a number from 2^31 to 2^32 - 1 in lower-case base 36, written without leading
// zeros: 6 characters from "zik0zk", or 7 up to "1z141z3".
bool isTag(QStringView tag)
{
    if (tag.size() < 6 || tag.size() > 7) return false;
    for (QChar c : tag)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z')) return false;
    bool ok = false;
    const qulonglong value = tag.toULongLong(&ok, 36);
    return ok && value >= 0x80000000ull && value <= 0xFFFFFFFFull &&
           QString::number(value, 36) == tag;
}

// mkstemp's six characters, as the zip library asks for its own temporary.
bool isMkstempSuffix(QStringView s)
{
    if (s.size() != 6) return false;
    for (QChar c : s)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z'))
            return false;
    return true;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString SiblingTemp::nameFor(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate() | 0x80000000u, 36);
}

bool SiblingTemp::isTempOf(const QString &targetName, const QString &entryName)
{
    const qsizetype head = targetName.size() + 2;
    if (targetName.isEmpty() || entryName.size() <= head || entryName[0] != u'.' ||
        entryName[head - 1] != u'.' ||
        QStringView(entryName).mid(1, targetName.size()) != targetName)
        return false;
    const QStringView rest = QStringView(entryName).mid(head);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0) return isTag(rest);
    return isTag(rest.left(dot)) && isMkstempSuffix(rest.mid(dot + 1));
}

int SiblingTemp::removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    if (name.isEmpty()) return 0;
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return 0;
    DIR *listing = ::fdopendir(dfd);
    if (!listing) {
        ::close(dfd);
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (!isTempOf(name, entryName)) continue;
        // Examined and removed through the folder's handle, never by a path that a renamed
        // folder could redirect; a link is looked at, not followed.
        struct stat st;
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - st.st_mtime < StaleAfterSeconds) continue;
        if (::unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(listing); // closes dfd too
    return removed;
}

bool SiblingTemp::write(const QString &target, const QByteArray &bytes, QString *why, int *error)
{
    auto fail = [&](const QString &reason, int code) {
        if (why) *why = reason;
        if (error) *error = code;
        return false;
    };
    QString path = target;
    const QFileInfo link(target);
    if (link.isSymLink() && link.exists()) path = link.canonicalFilePath();
    removeLeftovers(path);
    const QByteArray finalName = QFile::encodeName(path);
    struct stat st;
    const bool replacing = ::stat(finalName.constData(), &st) == 0 && S_ISREG(st.st_mode);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = QFile::encodeName(nameFor(path));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(errnoText(errno), errno);
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(errnoText(code), code);
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (replacing) {
        if (::fchmod(fd, st.st_mode & 07777) != 0) return abandon(errno);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0; // stays ours: nothing lost
    }
    if (::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(errnoText(code), code);
    }
    if (::rename(temp.constData(), finalName.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(errnoText(code), code);
    }
    const int dfd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
