#pragma once

#include <QString>
#include <QStringList>

// Why an operation on a file, folder or loadable module failed, as data: the kind, the system's
// error number and the path it concerns. Platform code fills it in; the layer that shows a
// message words it in the user's language. `detail` keeps the technical wording for the log.
class FailureCause
{
public:
    enum Kind {
        Unknown,           // nothing more than `detail` is known
        System,            // the system refused: `error` holds errno
        ReadOnlyFile,      // the file's owner-write bit is clear
        FolderAtPath,      // a folder stands where the file goes
        NotRegularFile,    // a device, pipe or socket stands there
        NoFolder,          // the folder the file goes in does not exist
        NoFileName,        // no file name was given
        LegacyFormat,      // a workbook would be written under an .xls name
        ObjectGone,        // the workbook or application was closed meanwhile
        ModuleNotLoaded,   // a loadable module could not be loaded (`path`)
        ModuleEntryMissing // the module lacks an entry point it must export
    };

    FailureCause() = default;
    FailureCause(Kind kind, const QString &path = QString(), const QString &detail = QString(),
                 int error = 0)
        : kind(kind), error(error), path(path), detail(detail)
    {
    }
    static FailureCause system(int error, const QString &path = QString(),
                               const QString &detail = QString())
    {
        return FailureCause(System, path, detail, error);
    }

    bool known() const { return kind != Unknown; }
    // A stable name of the cause, for looking up its wording: the errno's symbol ("ENOSPC"),
    // "SystemError" for an errno without one here, or the kind's name ("ReadOnlyFile"); ""
    // when Unknown.
    QString name() const;
    // Every name a cause can have.
    static QStringList names();

    Kind kind = Unknown;
    int error = 0;
    QString path;
    QString detail;
};
