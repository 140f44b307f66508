#pragma once

#include "SetupSrc/Include/CorvaleGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The uninstall log "Uninst.isu": an INI file that lists what the installer made, one key with an
// empty value per item under `Files`, `Registry`, `Shortcut` or `Regsvr32`. Items are recorded
// before they are made, so that after a kill at any moment the log lists at least everything
// there is. Each change replaces the whole file through one temporary file of a fixed name
// beside it (TempFileName()), which the log lists itself; a kill during a change leaves only
// that file, and the next change replaces it. Other lines are never removed: an install over an
// earlier one keeps what that one recorded.
//
// Not thread-safe: the owner serialises calls.
class UninstallLog
{
public:
    explicit UninstallLog(const QString &fileName) : m_fileName(fileName), m_listedName(fileName) {}
    // A log written where it does not stay (in a folder that is renamed into place afterwards)
    // lists its temporary file under `listedFileName`, the path it will have.
    UninstallLog(const QString &fileName, const QString &listedFileName)
        : m_fileName(fileName), m_listedName(listedFileName)
    {
    }

    QString FileName() const { return m_fileName; }
    QString TempFileName() const { return m_fileName + QStringLiteral(".tmp"); }
    QString ListedTempFileName() const { return m_listedName + QStringLiteral(".tmp"); }

    // Starts the log from the shipped template (`templateBytes`, none when none is shipped): a
    // log that is not there yet is the template as it is; one of an earlier install stays and
    // gains the template's entries it lacks. Then `files` go to section Files, the first of them
    // followed by the log's own temporary file; all in one change.
    // *failure tells the user what went wrong on disk (nothing for a damaged log).
    bool Begin(const QByteArray *templateBytes, const QStringList &files,
               QString *problem = nullptr, CorvaleGlobal::IoFailure *failure = nullptr);
    // Adds key `item` with an empty value to `section`; nothing changes when it is there.
    bool Add(const QString &section, const QString &item, QString *problem = nullptr);
    // Takes back an entry recorded for an item that was never made.
    bool Remove(const QString &section, const QString &item, QString *problem = nullptr);
    // Whether the log on disk holds the key in the section.
    bool Contains(const QString &section, const QString &item) const;

private:
    struct Text;
    bool load(Text &text, QString *problem) const;
    bool save(const Text &text, QString *problem,
              CorvaleGlobal::IoFailure *failure = nullptr) const;

    QString m_fileName;
    QString m_listedName;
};
