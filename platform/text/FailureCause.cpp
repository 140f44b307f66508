#include "platform/text/FailureCause.h"

#include <cerrno>

namespace {

struct ErrorName
{
    int error;
    const char *name;
};

// The errors a user meets when saving, reading or making files and folders.
const ErrorName ErrorNames[] = {
    {ENOENT, "ENOENT"}, {EACCES, "EACCES"}, {EPERM, "EPERM"},
    {ENOSPC, "ENOSPC"}, {EDQUOT, "EDQUOT"}, {EFBIG, "EFBIG"},
    {EROFS, "EROFS"},   {EISDIR, "EISDIR"}, {ENOTDIR, "ENOTDIR"},
    {EEXIST, "EEXIST"}, {EBUSY, "EBUSY"},   {ETXTBSY, "ETXTBSY"},
    {EMFILE, "EMFILE"}, {ENFILE, "ENFILE"}, {ENAMETOOLONG, "ENAMETOOLONG"},
    {ELOOP, "ELOOP"},   {EIO, "EIO"},       {EXDEV, "EXDEV"},
    {ENOMEM, "ENOMEM"}, {EINVAL, "EINVAL"}, {ENXIO, "ENXIO"},
    {ENODEV, "ENODEV"}, {EAGAIN, "EAGAIN"},
};

const char *const KindNames[] = {
    "",
    "",
    "ReadOnlyFile",
    "FolderAtPath",
    "NotRegularFile",
    "NoFolder",
    "NoFileName",
    "LegacyFormat",
    "ObjectGone",
    "ModuleNotLoaded",
    "ModuleEntryMissing",
};

} // namespace

QString FailureCause::name() const
{
    if (kind == System) {
        for (const ErrorName &e : ErrorNames)
            if (e.error == error) return QLatin1String(e.name);
        return QStringLiteral("SystemError");
    }
    return QLatin1String(KindNames[kind]);
}

QStringList FailureCause::names()
{
    QStringList out;
    for (const ErrorName &e : ErrorNames)
        out.append(QLatin1String(e.name));
    out.append(QStringLiteral("SystemError"));
    for (const char *name : KindNames)
        if (*name) out.append(QLatin1String(name));
    return out;
}
