#include "SetupSrc/TCorvaleCopyFileThread.h"

#include "SetupSrc/Include/CorvaleGlobal.h"
#include "SetupSrc/Include/IniFile.h"
#include "SetupSrc/Include/SetupError.h"
#include "SetupSrc/SetupMessage.h"
#include "SetupSrc/SetupTexts.h"
#include "SetupSrc/TSetupRule.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace {

// Creates a folder with every missing level; the reason of a failure goes to *problem and
// *failure.
bool makeFolders(const QString &folder, QString *problem, CorvaleGlobal::IoFailure *failure)
{
    if (QFileInfo(folder).isDir()) return true;
    const QString clean = CorvaleGlobal::CleanAbsolutePath(folder);
    QString path;
    for (const QString &level : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + level;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
            CorvaleGlobal::NoteStep();
        } else if (errno != EEXIST) {
            *failure = {CorvaleGlobal::IoFailure::MakeFolder, errno, path};
            *problem = QStringLiteral("the folder %1 cannot be created: %2")
                           .arg(path, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    if (QFileInfo(clean).isDir()) return true;
    *failure = {CorvaleGlobal::IoFailure::NotAFolder, 0, path};
    *problem = QStringLiteral("%1 is a file, not a folder").arg(path);
    return false;
}

// The levels of `folder` below `installDir` (which ends in "/") that are not there yet, the
// innermost first.
QStringList missingLevels(const QString &installDir, const QString &folder)
{
    QStringList missing;
    if (!folder.startsWith(installDir)) return missing;
    QString path = installDir;
    for (const QString &level :
         folder.mid(installDir.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += level;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) missing.prepend(path);
        path += QLatin1Char('/');
    }
    return missing;
}

QString fileNameOf(const QString &path)
{
    QString name;
    CorvaleGlobal::ExtractNameParts(path, &name);
    return name;
}

} // namespace

TCorvaleCopyFileThread::TCorvaleCopyFileThread(QObject *window, TSetupRule &rules,
                                               const IniFile &language, Prompt prompt,
                                               QObject *parent)
    : QThread(parent), m_window(window), m_rules(rules), m_language(language),
      m_prompt(std::move(prompt)), m_deleteLockedFile(CorvaleGlobal::DeleteLockedFile),
      m_sourceDir(rules.SourceDir()), m_installDir(rules.InstallDir())
{
}

TCorvaleCopyFileThread::~TCorvaleCopyFileThread()
{
    wait();
}

QString TCorvaleCopyFileThread::AbortReason() const
{
    QMutexLocker lock(&m_mutex);
    return m_abortReason;
}

QString TCorvaleCopyFileThread::AbortMessage() const
{
    QMutexLocker lock(&m_mutex);
    return m_abortMessage;
}

QString TCorvaleCopyFileThread::text(const char *key) const
{
    return SetupTexts::Text(&m_language, key);
}

QString TCorvaleCopyFileThread::CopyTempFileName(const QString &target)
{
    return CorvaleGlobal::ExtractNameParts(target) + QLatin1String(CopyTempTitle);
}

bool TCorvaleCopyFileThread::CopyOneFile(const QString &source, const QString &target,
                                         QString *problem, const QString &temp,
                                         CorvaleGlobal::IoFailure *failure)
{
    // A read-only target is replaced all the same: its mark is cleared first.
    const QByteArray name = QFile::encodeName(target);
    struct stat st;
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(name.constData(), (st.st_mode & 07777) | S_IWUSR);
    return CorvaleGlobal::CopyFileReplacing(source, target, false, problem, temp, failure);
}

bool TCorvaleCopyFileThread::IsSameSize(const QString &target, const QString &source)
{
    const QFileInfo t(target), s(source);
    return t.isFile() && s.isFile() && t.size() == s.size();
}

void TCorvaleCopyFileThread::run()
{
    // Whatever happens, the window hears DONE or ABORT: it waits for one of them.
    try {
        Execute();
    } catch (const SetupError &e) {
        abort(quint64(m_current), e.message(), false, e.shown());
    } catch (const std::exception &e) {
        const QString what = QString::fromLocal8Bit(e.what());
        abort(quint64(m_current), QStringLiteral("the copy stopped on an error: %1").arg(what),
              false, text("str_copy_error").arg(what));
    } catch (...) {
        abort(quint64(m_current), QStringLiteral("the copy stopped on an unknown error"), false,
              text("str_copy_error").arg(QStringLiteral("?")));
    }
}

void TCorvaleCopyFileThread::Execute()
{
    InstallLog &log = m_rules.Log();
    // A rules file that names nothing to install is damaged: nothing is made, not even the
    // install folder.
    const QString damaged = m_rules.RulesProblem();
    if (!damaged.isEmpty()) {
        log.Problem(damaged, m_rules.RulesProblemMessage(m_language));
        throw SetupError(damaged, m_rules.RulesProblemMessage(m_language));
    }
    if (m_installDir.isEmpty())
        throw SetupError(m_rules.InstallDirProblem(), m_rules.InstallDirProblemMessage());
    QString problem;
    CorvaleGlobal::IoFailure failure;
    // The folder comes with its uninstall log in it, never without.
    if (!m_rules.MakeInstallDir(&problem, &failure))
        throw SetupError(
            QStringLiteral("The install folder %1 cannot be used: %2").arg(m_installDir, problem),
            text("str_install_dir_failed")
                .arg(m_installDir, failure.kind == CorvaleGlobal::IoFailure::None
                                       ? text("str_err_other").arg(problem)
                                       : SetupTexts::Describe(&m_language, failure)));
    // The uninstall log from the shipped template (an earlier install's log keeps its entries),
    // listing the folder itself and the install log, before anything else is written there.
    m_rules.BeginLogs();
    log.Info(QStringLiteral("copying files from %1 to %2").arg(m_sourceDir, m_installDir));

    // The uninstaller is optional; it is not listed in its own log.
    const QString uninstaller = m_sourceDir + QLatin1String(UninstallerTitle);
    if (QFileInfo(uninstaller).isFile()) {
        const QString installed = m_installDir + QLatin1String(UninstallerTitle);
        recordCopyTemp(installed);
        if (!CopyOneFile(uninstaller, installed, &problem, CopyTempFileName(installed), &failure))
            log.Problem(
                QStringLiteral("the uninstaller was not copied: %1").arg(problem),
                text("str_problem_uninstaller").arg(SetupTexts::Describe(&m_language, failure)));
    }

    const int count = int(m_rules.FileLines().size());
    int folderLines = 0;
    for (int i = 0; i < count; ++i)
        if (m_rules.IsFolderLine(i)) ++folderLines;
    for (int i = 0; i < count; ++i) {
        if (m_stop) {
            abort(quint64(i), QStringLiteral("cancelled by the user"), true);
            return;
        }
        m_current = i;
        post(WM_COPYFILE_BEGIN, quint64(i));
        if (copyLine(i) == LineResult::Aborted) return;
    }
    if (m_stop) {
        abort(quint64(count), QStringLiteral("cancelled by the user"), true);
        return;
    }
    // Every line failed and was ignored: nothing is installed, so nothing may be registered or
    // started, and the finish page must not say that the program is installed.
    if (m_installed == 0) {
        const QString shown =
            m_language
                .ReadString(QStringLiteral("frmMain"), QStringLiteral("str_nothing_installed"),
                            QStringLiteral("没有安装任何文件：%1 列出的每个文件都复制失败。"))
                .replace(QStringLiteral("%1"), m_rules.RulesFile().FileName());
        log.Problem(
            QStringLiteral("No file was installed: every file that %1 names failed to copy.")
                .arg(m_rules.RulesFile().FileName()),
            shown);
        abort(quint64(count), QStringLiteral("no file was installed"), false, shown);
        return;
    }
    // Folders are counted apart: a made folder is no installed file.
    QString summary =
        QStringLiteral("%1 of %2 files installed").arg(m_installed).arg(count - folderLines);
    if (folderLines > 0)
        summary += QStringLiteral(", %1 of %2 folders made").arg(m_foldersMade).arg(folderLines);
    log.Info(summary);
    post(WM_COPYFILE_DONE, 0);
}

TCorvaleCopyFileThread::LineResult TCorvaleCopyFileThread::copyLine(int index)
{
    InstallLog &log = m_rules.Log();
    const QString line = m_rules.FileLines()[index];
    if (m_rules.IsFolderLine(index)) return makeFolderLine(index);
    QString source, target, folder, problem;
    CorvaleGlobal::IoFailure failure;
    // A refused line (its target would leave the install folder) cannot be copied at all; the
    // user is asked like for any other failure.
    const bool paths = m_rules.GetFilePaths(index, &source, &target, &folder, &problem);
    const QString name = fileNameOf(target);
    // The target, the folders made for it and the copy's temporary file are recorded before any
    // of them is made: a kill at any moment leaves nothing that the uninstall log does not list.
    // A target behind a link planted in the install folder is never recorded (an uninstall would
    // remove a file outside its folder).
    // An aborted line whose target was not there takes its entry back.
    const bool recorded = paths && CorvaleGlobal::LinkedFolderBelow(m_installDir, target).isEmpty();
    const bool wasThere = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    auto takeBack = [&] {
        if (recorded && !wasThere && !QFileInfo::exists(target))
            m_rules.RemoveUninstallLogEntry(QStringLiteral("Files"), target);
    };
    if (recorded) {
        m_rules.WriteUninstallLog(QStringLiteral("Files"), target);
        for (const QString &level : missingLevels(m_installDir, folder))
            m_rules.WriteUninstallLog(QStringLiteral("Files"), level);
        recordCopyTemp(target);
    }
    for (;;) {
        bool done = false;
        if (paths) {
            problem.clear();
            failure = {};
            // A link planted in the install folder would take the file anywhere.
            const QString link = CorvaleGlobal::LinkedFolderBelow(m_installDir, target);
            if (!link.isEmpty()) {
                problem = QStringLiteral("%1 is a link; Setup writes no file through it").arg(link);
                failure = {CorvaleGlobal::IoFailure::Link, 0, link};
            } else if (folder.isEmpty() || makeFolders(folder, &problem, &failure)) {
                done = CopyOneFile(source, target, &problem, CopyTempFileName(target), &failure);
            }
            // A file that cannot be replaced (a shared runtime in use) counts as installed when
            // it is there with the source's size. A missing source never counts: there is
            // nothing of it to install.
            if (!done && link.isEmpty() && QFileInfo(source).isFile() &&
                (name.compare(QLatin1String("msvbvm60.dll"), Qt::CaseInsensitive) == 0 ||
                 IsSameSize(target, source))) {
                log.Info(QStringLiteral("%1 kept as it is, of the source's size (%2)")
                             .arg(target, problem));
                done = true;
            }
        }
        if (done) {
            if (problem.isEmpty()) log.Info(QStringLiteral("copied %1 to %2").arg(source, target));
            ++m_installed;
            break;
        }
        const QString shown = paths ? target : line;
        const QString why = !paths ? text("str_fail_line_refused")
                            : failure.kind == CorvaleGlobal::IoFailure::None
                                ? text("str_err_other").arg(problem)
                                : SetupTexts::Describe(&m_language, failure);
        // The user asked to quit already: no question about a file that is not wanted.
        if (m_stop) {
            log.Problem(QStringLiteral("%1 was not installed (%2)").arg(shown, problem),
                        text("str_problem_not_installed").arg(shown, why));
            takeBack();
            abort(quint64(index), QStringLiteral("cancelled by the user"), true);
            return LineResult::Aborted;
        }
        // The file and the reason, each on its own line, in the language file's words.
        const QString details = text("CopyOneFailedFile").arg(shown) + QLatin1Char('\n') +
                                text("CopyOneFailedReason").arg(why);
        const QString question = text("CopyOneFailedPrompt") + QLatin1Char('\n') + details;
        const int answer = m_prompt ? m_prompt(question, index) : int(win::vbAbort);
        if (answer == win::vbRetry) {
            if (paths && name.compare(QLatin1String(LockedModuleName), Qt::CaseInsensitive) == 0 &&
                m_deleteLockedFile)
                m_deleteLockedFile(target, QLatin1String(LockedModuleHolder));
            continue;
        }
        if (answer == win::vbIgnore) {
            log.Problem(QStringLiteral("%1 was not installed (%2); the user chose Ignore")
                            .arg(shown, problem),
                        text("str_problem_ignored").arg(shown, why));
            break;
        }
        // Abort, and any answer that is none of the three.
        takeBack();
        abort(quint64(index), QStringLiteral("FileName=%1\n%2").arg(shown, problem), false,
              details);
        return LineResult::Aborted;
    }
    post(WM_COPYFILE_STEP, quint64(CorvaleGlobal::GetFileSizeOf(source)));
    return LineResult::Done;
}

TCorvaleCopyFileThread::LineResult TCorvaleCopyFileThread::makeFolderLine(int index)
{
    QString folder, problem;
    CorvaleGlobal::IoFailure failure;
    // A folder behind a link planted in the install folder could be anywhere.
    bool made = m_rules.GetFolderPath(index, &folder, &problem);
    if (made) {
        const QString link =
            CorvaleGlobal::LinkedFolderBelow(m_installDir, folder + QStringLiteral("/x"));
        if (!link.isEmpty()) {
            problem = QStringLiteral("%1 is a link; Setup makes no folder through it").arg(link);
            failure = {CorvaleGlobal::IoFailure::Link, 0, link};
        }
        if (link.isEmpty())
            for (const QString &level : missingLevels(m_installDir, folder))
                m_rules.WriteUninstallLog(QStringLiteral("Files"), level);
        // The folder is the line's item: listed also when it was there already.
        if (link.isEmpty()) m_rules.WriteUninstallLog(QStringLiteral("Files"), folder);
        made = link.isEmpty() && makeFolders(folder, &problem, &failure);
    }
    if (made) {
        m_rules.Log().Info(QStringLiteral("made the folder %1").arg(folder));
        ++m_foldersMade;
    } else {
        const QString shownFolder = folder.isEmpty() ? m_rules.FileLines()[index] : folder;
        m_rules.Log().Problem(
            QStringLiteral("the folder %1 was not made: %2").arg(folder, problem),
            text("str_problem_folder")
                .arg(shownFolder, failure.kind == CorvaleGlobal::IoFailure::None
                                      ? text("str_fail_line_refused")
                                      : SetupTexts::Describe(&m_language, failure)));
    }
    post(WM_COPYFILE_STEP, 0);
    return LineResult::Done;
}

void TCorvaleCopyFileThread::recordCopyTemp(const QString &target)
{
    const QString temp = CopyTempFileName(target);
    if (m_recordedTemps.contains(temp)) return;
    if (m_rules.WriteUninstallLog(QStringLiteral("Files"), temp)) m_recordedTemps.insert(temp);
}

void TCorvaleCopyFileThread::abort(quint64 index, const QString &reason, bool cancelled,
                                   const QString &shown)
{
    {
        QMutexLocker lock(&m_mutex);
        m_abortReason = reason;
        m_abortMessage = shown.isEmpty() ? reason : shown;
    }
    m_cancelled = cancelled;
    if (cancelled)
        m_rules.Log().Info(QStringLiteral("copy stopped: %1").arg(reason));
    else
        m_rules.Log().Problem(QStringLiteral("copy stopped: %1").arg(reason),
                              shown.isEmpty() ? reason : shown);
    post(WM_COPYFILE_ABORT, index);
}

void TCorvaleCopyFileThread::post(int message, quint64 wParam)
{
    PostSetupMessage(m_window, message, wParam);
}
