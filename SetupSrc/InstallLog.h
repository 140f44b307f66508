#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

// What the installer did and what went wrong, line by line: kept in memory for the finish page
// and added to "Setup.log" in the install folder, which is replaced whole at each write. Lines
// written before that folder exists wait and are written with the first line that can be. The copy
// thread and the window's thread may both write.
class InstallLog
{
public:
    static constexpr const char *FileTitle = "Setup.log";

    void SetFileName(const QString &path);
    QString FileName() const;
    static QString TempFileName(const QString &fileName)
    {
        return fileName + QStringLiteral(".tmp");
    }

    void Info(const QString &text);
    // A step that failed or a rules-file line that was skipped: `text` for the log, `shown`
    // (in the language file's words) for the finish page; without it the finish page shows
    // `text`.
    void Problem(const QString &text, const QString &shown = QString());

    // Every line in order, problems marked "problem: ".
    QStringList Lines() const;
    QStringList Problems() const;
    // The problems as the finish page shows them.
    QStringList ShownProblems() const;
    // Writes any waiting lines; true when none waits and the file exists.
    bool Flush();

private:
    void add(const QString &line, bool problem, const QString &shown = QString());
    bool writePending(); // with m_mutex held

    mutable QMutex m_mutex;
    QString m_fileName;
    QStringList m_lines;
    QStringList m_problems;
    QStringList m_shownProblems;
    QStringList m_pending;  // stamped lines not yet in the file
    QByteArray m_fileBytes; // what the file holds
    bool m_fileRead = false;
    static constexpr qint64 MaxKeptBytes = 4 * 1024 * 1024;
};
