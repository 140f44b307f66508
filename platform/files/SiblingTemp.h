#pragma once

#include <QByteArray>
#include <QString>

// The temporary file that an atomic save writes beside its target before renaming it into
// place: ".<name>.<tag>", hidden, in the target's folder, where <tag> is a 32-bit random
// number with its top bit set, in base 36 ("1k3x9qz"). A save killed before its rename leaves
// it behind; the next save of the same target removes what earlier saves left.
class SiblingTemp
{
public:
    // A fresh temporary name for the target (a full path; nothing is created).
    static QString nameFor(const QString &target);
    // The entry name is a temporary of the target named targetName: exactly ".<targetName>.<tag>",
    // or the zip library's own temporary of one, ".<targetName>.<tag>.XXXXXX".
    static bool isTempOf(const QString &targetName, const QString &entryName);
    // Removes the target's leftover temporaries: entries of its folder whose name is one of
    // the target's own temporary names and that are regular files (not links) owned by this
    // user, not written for a while (a save running now in another process keeps its file).
    // Anything else is left alone. Answers how many were removed.
    static int removeLeftovers(const QString &target);
    // Replaces the target with the bytes, atomically: written and flushed beside it, then
    // renamed over it (a link at the target is followed, so the file it names is replaced).
    // The old file's permissions pass on. False with *why, and *error the system's error
    // number, when it cannot; the old file is then as it was.
    static bool write(const QString &target, const QByteArray &bytes, QString *why = nullptr,
                      int *error = nullptr);

    // Seconds a temporary must have gone unwritten before it counts as left over.
    static constexpr int StaleAfterSeconds = 120;
};
