#include "SetupSrc/Include/CorvaleGlobal.h"
#include "SetupSrc/Include/IniFile.h"
#include "SetupSrc/SetupMessage.h"
#include "SetupSrc/SetupTexts.h"
#include "SetupSrc/TCorvaleCopyFileThread.h"
#include "SetupSrc/TSetupRule.h"
#include "SetupSrc/tests/FileSizeLimit.h"
#include "SetupSrc/tests/SetupTestEnv.h"
#include "platform/win/dialogs/MessageBox.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

// The window's side: records the thread's messages in the order they arrive.
class Receiver : public QObject
{
public:
    struct Message
    {
        int message;
        quint64 wParam;
        bool operator==(const Message &o) const
        {
            return message == o.message && wParam == o.wParam;
        }
    };
    std::vector<Message> messages;

    bool event(QEvent *e) override
    {
        if (const SetupMessage *m = SetupMessage::from(e)) {
            messages.push_back({m->message(), m->wParam()});
            return true;
        }
        return QObject::event(e);
    }
    bool ended() const
    {
        return !messages.empty() && (messages.back().message == WM_COPYFILE_DONE ||
                                     messages.back().message == WM_COPYFILE_ABORT);
    }
};

void PrintTo(const Receiver::Message &m, std::ostream *os)
{
    static const char *names[] = {"BEGIN", "STEP", "DONE", "ABORT"};
    *os << names[m.message - WM_COPYFILE_BEGIN] << "(" << m.wParam << ")";
}

Receiver::Message begin(quint64 i)
{
    return {WM_COPYFILE_BEGIN, i};
}
Receiver::Message step(quint64 bytes)
{
    return {WM_COPYFILE_STEP, bytes};
}
Receiver::Message done()
{
    return {WM_COPYFILE_DONE, 0};
}
Receiver::Message abortAt(quint64 i)
{
    return {WM_COPYFILE_ABORT, i};
}

class CopyThread : public SetupTestEnv
{
protected:
    QString target;
    std::unique_ptr<TSetupRule> rule;
    std::unique_ptr<IniFile> language;
    Receiver receiver;
    std::mutex promptMutex;
    QStringList prompts; // the texts asked, in order

    void SetUp() override
    {
        SetupTestEnv::SetUp();
        target = programFiles + "/Quorva/";
    }

    void load(const QByteArray &files)
    {
        writeFile(source + "/Setup.rul", "[Setup]\r\nDefaultDirName={PROGRAMFILES}\\Quorva\r\n"
                                         "[Files]\r\n" +
                                             files);
        rule = std::make_unique<TSetupRule>(source + "/Setup.rul");
        language = std::make_unique<IniFile>(rule->LanguageFileName());
    }

    // Runs the copy to its end; `answer` is asked for each failed copy (on the copy thread).
    void run(std::function<int(const QString &, int)> answer = {},
             TCorvaleCopyFileThread::LockedFileDeleter deleter = {},
             std::function<void(TCorvaleCopyFileThread &)> beforeStart = {})
    {
        auto prompt = [&](const QString &text, int index) {
            {
                std::lock_guard<std::mutex> lock(promptMutex);
                prompts.append(text);
            }
            if (!answer) {
                ADD_FAILURE() << "unexpected question: " << text.toStdString();
                return int(win::vbAbort);
            }
            return answer(text, index);
        };
        TCorvaleCopyFileThread thread(&receiver, *rule, *language, prompt);
        if (deleter) thread.SetLockedFileDeleter(deleter);
        if (beforeStart) beforeStart(thread);
        thread.start();
        QElapsedTimer t;
        t.start();
        while (!receiver.ended() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(thread.wait(30000));
        QCoreApplication::processEvents();
        abortReason = thread.AbortReason();
        abortMessage = thread.AbortMessage();
        cancelled = thread.Cancelled();
    }
    QString abortReason;  // for the install log
    QString abortMessage; // for the user
    bool cancelled = false;

    // The Files entries but the installer's own logs and temporary files.
    QStringList uninstallFiles() const
    {
        QStringList files;
        for (const QString &f : uninstallEntries(target + "Uninst.isu", "Files"))
            if (!f.endsWith(".tmp") && !f.endsWith("/Setup.log")) files.append(f);
        return files;
    }

    bool problemsMention(const QString &text) const
    {
        for (const QString &p : rule->Log().Problems())
            if (p.contains(text)) return true;
        return false;
    }
};

} // namespace

TEST_F(CopyThread, CopiesEveryLineLogsItAndReportsEachStep)
{
    writeFile(source + "/Quorva", QByteArray(1000, 'q'));
    writeFile(source + "/sub/a.so", QByteArray(24, 'a'));
    writeFile(source + "/Uninst.isu", "[Files]\r\nshipped=\r\n");
    writeFile(source + "/Uninst", "#!/bin/sh\n");
    // An older copy of the first file is there already, read-only.
    writeFile(target + "Quorva", "old");
    ASSERT_EQ(chmod(QFile::encodeName(target + "Quorva").constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(source + "/Quorva").constData(), 0755), 0);
    load("Quorva\r\nsub\\a.so=\\bin\\a.so\r\n");

    run();

    const std::vector<Receiver::Message> expected = {begin(0), step(1000), begin(1), step(24),
                                                     done()};
    EXPECT_EQ(receiver.messages, expected);
    EXPECT_EQ(readFile(target + "Quorva"), QByteArray(1000, 'q'));
    EXPECT_EQ(QFileInfo(target + "Quorva").permissions() & 0x7000,
              QFileInfo(source + "/Quorva").permissions() & 0x7000);
    EXPECT_EQ(readFile(target + "bin/a.so"), QByteArray(24, 'a'));
    EXPECT_TRUE(QFileInfo::exists(target + "Uninst"));
    // The shipped template's entries stay; the folder, the logs and the temporary files they
    // and the copies go through follow, then each target before the folder made for it.
    EXPECT_EQ(uninstallEntries(target + "Uninst.isu", "Files"),
              (QStringList{"shipped", target, target + "Uninst.isu.tmp", target + "Setup.log",
                           target + "Setup.log.tmp", target + ".Setup-copy.tmp", target + "Quorva",
                           target + "bin/a.so", target + "bin", target + "bin/.Setup-copy.tmp"}));
    // Nothing is left of the temporary files.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"bin", "Quorva", "Setup.log", "Uninst", "Uninst.isu"}));
    EXPECT_TRUE(rule->Log().Problems().isEmpty())
        << rule->Log().Problems().join('\n').toStdString();
}

TEST_F(CopyThread, NothingIsWrittenThroughALinkPlantedInTheInstallFolder)
{
    // Someone who may write to an install folder that exists already plants things where Setup
    // writes: a pipe as its log (a write would wait for a reader for ever), a link as its
    // uninstall log and as a folder that a [Files] line names.
    const QString outside = tmp.filePath("outside");
    writeFile(outside + "/victim", "keep");
    writeFile(outside + "/x.so", "theirs"); // of the source's size
    QDir().mkpath(target);
    ASSERT_EQ(mkfifo(QFile::encodeName(target + "Setup.log").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(outside + "/victim", target + "Uninst.isu"));
    ASSERT_TRUE(QFile::link(outside, target + "sub"));
    writeFile(source + "/one", "1");
    writeFile(source + "/x.so", "mine!!");
    load("one\r\nx.so=sub\\x.so\r\n");

    run([this](const QString &text, int index) {
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(text.contains(QString::fromUtf8("%1 是符号链接").arg(target + "sub")))
            << text.toStdString();
        return int(win::vbIgnore);
    });

    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(readFile(outside + "/victim"), "keep");
    EXPECT_EQ(readFile(outside + "/x.so"), "theirs");
    for (const char *name : {"Setup.log", "Uninst.isu"}) {
        EXPECT_FALSE(QFileInfo(target + name).isSymLink()) << name;
        EXPECT_TRUE(QFileInfo(target + name).isFile()) << name;
    }
    EXPECT_TRUE(readFile(target + "Setup.log").contains("copying files"));
    // Ignored behind the link: not logged, or an uninstall would delete the other's file.
    EXPECT_EQ(uninstallFiles(), (QStringList{target, target + "one"}));
}

TEST_F(CopyThread, AbortOnTheThirdLineStopsThereAndLogsOnlyWhatWasCopied)
{
    writeFile(source + "/one", "1");
    writeFile(source + "/two", "22");
    writeFile(source + "/four", "4444");
    load("one\r\ntwo\r\nthree\r\nfour\r\n");

    run([](const QString &, int index) {
        EXPECT_EQ(index, 2);
        return int(win::vbAbort);
    });

    const std::vector<Receiver::Message> expected = {begin(0), step(1),  begin(1),
                                                     step(2),  begin(2), abortAt(2)};
    EXPECT_EQ(receiver.messages, expected);
    ASSERT_EQ(prompts.size(), 1);
    // The question names the file and why it failed.
    EXPECT_TRUE(
        prompts[0].startsWith(QString::fromUtf8("复制文件失败\n文件：") + target + "three\n"))
        << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains(source + "/three")) << prompts[0].toStdString();
    EXPECT_EQ(uninstallFiles(), (QStringList{target, target + "one", target + "two"}));
    EXPECT_FALSE(QFileInfo::exists(target + "four"));
    EXPECT_TRUE(abortReason.contains(target + "three"));
    EXPECT_FALSE(cancelled);
}

TEST_F(CopyThread, RetryCopiesAgainAndIgnoreGoesOn)
{
    writeFile(source + "/one", "1");
    writeFile(source + "/Lang/zh.Lan", "lan");
    load("missing\r\nLang\\zh.Lan\r\none\r\n");
    writeFile(language->FileName(), "[Install]\r\nCopyOneFailedPrompt=Copy failed\r\n");

    // The missing source appears before the Retry; the language file's folder is never made
    // for a line without "=", so that copy fails until the user ignores it.
    int asked = 0;
    run([&](const QString &, int index) {
        ++asked;
        if (index == 0) {
            writeFile(source + "/missing", "now");
            return int(win::vbRetry);
        }
        return int(win::vbIgnore);
    });

    const std::vector<Receiver::Message> expected = {begin(0), step(3), begin(1), step(3),
                                                     begin(2), step(1), done()};
    EXPECT_EQ(receiver.messages, expected);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(
        prompts[1].startsWith(QString::fromUtf8("Copy failed\n文件：") + target + "Lang/zh.Lan\n"));
    EXPECT_EQ(readFile(target + "missing"), QByteArray("now"));
    EXPECT_FALSE(QFileInfo::exists(target + "Lang"));
    // An ignored line counts as installed, and is a problem for the finish page.
    EXPECT_EQ(uninstallFiles(),
              (QStringList{target, target + "missing", target + "Lang/zh.Lan", target + "one"}));
    EXPECT_TRUE(problemsMention(target + "Lang/zh.Lan"));
}

TEST_F(CopyThread, AMissingSourceIsAlwaysAskedAbout)
{
    // Whatever stands at the target: an empty one too, though its size (0) is what a missing
    // source would read as.
    struct
    {
        const char *name;
        QByteArray existingTarget; // null: none
    } cases[] = {{"no target", QByteArray()},
                 {"empty target", QByteArray("")},
                 {"some target", QByteArray("abc")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        receiver.messages.clear();
        prompts.clear();
        if (!c.existingTarget.isNull()) writeFile(target + "gone.so", c.existingTarget);
        writeFile(source + "/real.so", "r");
        load("gone.so\r\nreal.so\r\n");
        run([](const QString &, int) { return int(win::vbIgnore); });
        EXPECT_EQ(prompts.size(), 1);
        const std::vector<Receiver::Message> expected = {begin(0), step(0), begin(1), step(1),
                                                         done()};
        EXPECT_EQ(receiver.messages, expected);
    }
}

TEST_F(CopyThread, AFailedCopyOverAFileOfTheSameSizeCountsAsInstalled)
{
    // The copy fails (files may not grow past 2000 bytes); the target is there with the source's
    // size, as a shared runtime in use would be: no question.
    writeFile(source + "/big.so", QByteArray(5000, 'n'));
    writeFile(source + "/other.so", QByteArray(4000, 'o'));
    writeFile(target + "big.so", QByteArray(5000, 'o'));
    writeFile(target + "other.so", QByteArray(10, 'o'));
    load("big.so\r\nother.so\r\n");
    FileSizeLimit limit(2000);
    run([&](const QString &text, int index) {
        EXPECT_EQ(index, 1);
        EXPECT_TRUE(text.contains(target + "other.so"));
        return int(win::vbIgnore);
    });
    limit.lift();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(readFile(target + "big.so"), QByteArray(5000, 'o'));
    EXPECT_EQ(readFile(target + "other.so"), QByteArray(10, 'o'));
    EXPECT_EQ(uninstallFiles(), (QStringList{target, target + "big.so", target + "other.so"}));
    // No half-written temporary file is left behind.
    for (const QString &name : QDir(target).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

TEST_F(CopyThread, RetryOnTheContextMenuModuleFreesItFirst)
{
    // The first module's source is missing until its Retry; the context-menu module cannot be
    // written (files may not grow past 2000 bytes) until its second Retry.
    writeFile(source + "/Menulet.so", QByteArray(5000, 'm'));
    writeFile(target + "Menulet.so", "old");
    load("Other.so\r\nMenulet.so\r\n");
    auto limit = std::make_unique<FileSizeLimit>(2000);
    std::vector<std::pair<QString, QString>> freed;
    std::vector<int> askedFor;
    run(
        [&](const QString &, int index) {
            askedFor.push_back(index);
            if (index == 0) writeFile(source + "/Other.so", "x");
            if (askedFor.size() == 3) limit->lift();
            return int(win::vbRetry);
        },
        [&](const QString &path, const QString &executable) {
            freed.emplace_back(path, executable);
            return true;
        });
    limit.reset();
    EXPECT_EQ(askedFor, (std::vector<int>{0, 1, 1}));
    // Only the context-menu module is freed, from the program that loads it, before each retry.
    const auto menulet = std::make_pair(target + "Menulet.so", QString("shellhost"));
    EXPECT_EQ(freed, (std::vector<std::pair<QString, QString>>{menulet, menulet}));
    EXPECT_EQ(readFile(target + "Menulet.so"), QByteArray(5000, 'm'));
    EXPECT_EQ(readFile(target + "Other.so"), QByteArray("x"));
}

TEST_F(CopyThread, ARefusedTargetIsAskedAboutAndNeverLogged)
{
    writeFile(source + "/Quorva", "q");
    load("Quorva=../../outside\r\nQuorva\r\n");
    run([](const QString &text, int) {
        EXPECT_TRUE(text.contains("Quorva=../../outside")) << text.toStdString();
        return int(win::vbIgnore);
    });
    const std::vector<Receiver::Message> expected = {begin(0), step(1), begin(1), step(1), done()};
    EXPECT_EQ(receiver.messages, expected);
    EXPECT_EQ(uninstallFiles(), (QStringList{target, target + "Quorva"}));
    EXPECT_FALSE(QFileInfo::exists(programFiles + "/outside"));
}

TEST_F(CopyThread, EveryEndPostsAbortWithItsReason)
{
    writeFile(source + "/one", "1");
    struct
    {
        const char *name;
        std::function<void()> prepare;
        std::function<int(const QString &, int)> answer;
        std::function<void(TCorvaleCopyFileThread &)> beforeStart;
        std::vector<Receiver::Message> expected;
        const char *reason;
        bool cancelled;
    } cases[] = {
        {"the install folder cannot be made",
         [&] { writeFile(programFiles + "/Quorva", "a file in the way"); },
         {},
         {},
         {abortAt(0)},
         "cannot be used",
         false},
        {"the question throws",
         [] {},
         [](const QString &, int) -> int { throw std::runtime_error("no screen"); },
         {},
         {begin(0), step(1), begin(1), abortAt(1)},
         "no screen",
         false},
        {"stopped before the start",
         [] {},
         {},
         [](TCorvaleCopyFileThread &t) { t.RequestStop(); },
         {abortAt(0)},
         "cancelled",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(programFiles + "/Quorva");
        QDir(programFiles + "/Quorva").removeRecursively();
        receiver.messages.clear();
        c.prepare();
        load("one\r\nmissing\r\n");
        run(c.answer, {}, c.beforeStart);
        EXPECT_EQ(receiver.messages, c.expected);
        EXPECT_TRUE(abortReason.contains(c.reason)) << abortReason.toStdString();
        EXPECT_EQ(cancelled, c.cancelled);
    }
}

TEST_F(CopyThread, AStopEndsTheRunAfterTheCurrentLineWithoutFurtherQuestions)
{
    writeFile(source + "/one", "1");
    struct
    {
        int answer;
        std::vector<Receiver::Message> expected;
    } cases[] = {
        // The line is done (ignored); the next one does not begin.
        {win::vbIgnore, {begin(0), step(0), abortAt(1)}},
        // The retried copy fails again: the user who asked to quit is not asked again.
        {win::vbRetry, {begin(0), abortAt(0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        receiver.messages.clear();
        prompts.clear();
        load("missing\r\none\r\n");
        TCorvaleCopyFileThread *running = nullptr;
        run(
            [&](const QString &, int) {
                running->RequestStop();
                return c.answer;
            },
            {}, [&](TCorvaleCopyFileThread &t) { running = &t; });
        EXPECT_EQ(receiver.messages, c.expected);
        EXPECT_EQ(prompts.size(), 1);
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(QFileInfo::exists(target + "one"));
    }
}

TEST_F(CopyThread, NothingToInstallOrNothingInstalledEndsInAbort)
{
    struct
    {
        const char *name;
        QByteArray files;
        std::vector<Receiver::Message> expected;
        const char *reason;
        bool folderMade;
    } cases[] = {
        {"no [Files] lines", "", {abortAt(0)}, "已损坏", false},
        {"every copy ignored",
         "gone.so\r\nmissing.so\r\n",
         {begin(0), step(0), begin(1), step(0), abortAt(2)},
         "没有安装任何文件",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        receiver.messages.clear();
        load(c.files);
        run([](const QString &, int) { return int(win::vbIgnore); });
        EXPECT_EQ(receiver.messages, c.expected);
        EXPECT_TRUE(abortMessage.contains(c.reason)) << abortMessage.toStdString();
        EXPECT_TRUE(abortMessage.contains(source + "/Setup.rul")) << abortMessage.toStdString();
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(QFileInfo::exists(target), c.folderMade);
    }
}

TEST_F(CopyThread, FoldersAreCountedApartFromFiles)
{
    writeFile(source + "/a", "a");
    writeFile(source + "/b", "b");
    const struct
    {
        QByteArray files;
        const char *summary;
    } cases[] = {
        {"a\r\nb\r\n", "2 of 2 files installed"},
        {"a\r\nb\r\nLang\\\r\n", "2 of 2 files installed, 1 of 1 folders made"},
        {"Lang\\\r\na\r\nmissing\r\nScript/\r\n", "1 of 2 files installed, 2 of 2 folders made"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.files.toStdString());
        QDir(target).removeRecursively();
        receiver.messages.clear();
        load(c.files);
        run([](const QString &, int) { return int(win::vbIgnore); });
        EXPECT_TRUE(rule->Log().Lines().contains(c.summary))
            << rule->Log().Lines().join('\n').toStdString();
    }
}

TEST_F(CopyThread, ASecondInstallKeepsTheEntriesOfTheFirst)
{
    writeFile(source + "/Uninst.isu", "; the template\r\n[Files]\r\nshipped=\r\n");
    writeFile(source + "/Quorva", "q");
    writeFile(source + "/Extra", "e");
    const QByteArray registry =
        "[Registry]\r\nROOT:HKEY_CURRENT_USER;SUBKEY:Software\\Tarquell\\First;"
        "VALUETYPE:STRING;VALUENAME:Path;VALUEDATA:x\r\n";
    load("Quorva\r\nExtra\r\n" + registry);
    run();
    ASSERT_TRUE(rule->RunInstallActions());
    const QString log = target + "Uninst.isu";
    const QStringList firstFiles = uninstallEntries(log, "Files");
    const QStringList firstKeys = uninstallEntries(log, "Registry");
    ASSERT_TRUE(firstKeys.contains("Root:HKEY_CURRENT_USER; Subkey:Software\\Tarquell\\First"));

    // The second finds the key there and installs one file fewer: the uninstall log still lists
    // what the first made.
    receiver.messages.clear();
    load("Quorva\r\n" + registry);
    run();
    ASSERT_TRUE(rule->RunInstallActions());
    EXPECT_EQ(uninstallEntries(log, "Files"), firstFiles);
    EXPECT_EQ(uninstallEntries(log, "Registry"), firstKeys);
    EXPECT_TRUE(readFile(log).startsWith("; the template\r\n[Files]\r\nshipped=\r\n"));
    EXPECT_EQ(readFile(log).count("shipped="), 1);
}

TEST_F(CopyThread, LeftoversOfAnInterruptedInstallAreReplacedAndListed)
{
    // A kill while a log or a copy was being replaced left their temporary files.
    for (const char *name :
         {"Setup.log.tmp", "Uninst.isu.tmp", ".Setup-copy.tmp", "bin/.Setup-copy.tmp"})
        writeFile(target + name, "left over");
    writeFile(source + "/Quorva", "q");
    writeFile(source + "/a.so", "a");
    load("Quorva\r\na.so=bin\\a.so\r\n");
    run();
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"bin", "Quorva", "Setup.log", "Uninst.isu"}));
    EXPECT_EQ(
        QDir(target + "bin").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"a.so"}));
    const QStringList files = uninstallEntries(target + "Uninst.isu", "Files");
    for (const char *name :
         {"Setup.log.tmp", "Uninst.isu.tmp", ".Setup-copy.tmp", "bin/.Setup-copy.tmp"})
        EXPECT_TRUE(files.contains(target + name)) << name;
}

namespace {

// Everything below `folder` (not following links), folders without a trailing "/".
QStringList everythingBelow(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return paths;
}

} // namespace

TEST_F(CopyThread, AKillAtAnyMomentLeavesNothingTheUninstallLogDoesNotList)
{
    // Whatever is on disk and in the registry after each change is what a kill right then would
    // leave: at each of those moments the uninstall log on disk must list all of it.
    writeFile(source + "/Uninst.isu", "[Files]\r\n");
    writeFile(source + "/Uninst", "#!/bin/sh\n");
    writeFile(source + "/Quorva", QByteArray(5000, 'q'));
    writeFile(source + "/Menulet.so", "m");
    writeFile(source + "/Shared.so", "s");
    writeFile(source + "/icon.png", "png");
    writeFakeProgram(bin + "/regsvr32", "regsvr32");
    QDir().mkpath(home + "/Desktop");
    QDir().mkpath(home + "/.local/share/applications");
    writeFile(source + "/Setup.rul",
              "[Setup]\r\nDefaultDirName={PROGRAMFILES}\\Quorva\r\n"
              "[Files]\r\nQuorva\r\nMenulet.so\r\nShared.so\r\nLang\\\r\n"
              "icon.png=icons\\hicolor\\48x48\\apps\\quorva.png\r\n"
              "[Registry]\r\n"
              "ROOT:HKEY_LOCAL_MACHINE;SUBKEY:SOFTWARE\\Tarquell\\Quorva;VALUETYPE:STRING;"
              "VALUENAME:Path;VALUEDATA:{TARGETDIR}\\Quorva\r\n"
              "ROOT:HKEY_CURRENT_USER;SUBKEY:Software\\Classes\\.vrk;VALUETYPE:DWORD;"
              "VALUENAME:n;VALUEDATA:5\r\n"
              "[Regsvr32]\r\nMenulet.so={TARGETDIR}\r\nShared.so\r\n"
              "[Shortcut]\r\n"
              "PROGRAMFOLDER:{FOLDER_PROGRAMS}\\Tarquell\\Quorva;NAME:Quorva;"
              "FILENAME:{TARGETDIR}\\Quorva\r\n"
              "PROGRAMFOLDER:{FOLDER_DESKTOP};NAME:Quorva;FILENAME:{TARGETDIR}\\Quorva\r\n");
    // The install folder lies two levels below a folder that is there, so Setup makes three.
    set("QUORVA_PROGRAMFILES", programFiles + "/opt/apps");
    target = programFiles + "/opt/apps/Quorva/";
    rule = std::make_unique<TSetupRule>(source + "/Setup.rul");
    language = std::make_unique<IniFile>(rule->LanguageFileName());
    const QString apps = home + "/.local/share/applications";
    const struct
    {
        win::HKEY root;
        const char *rootName, *key, *value;
    } keys[] = {
        {win::HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Tarquell\\Quorva", "Path"},
        {win::HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\Classes\\.vrk", "n"}};

    std::mutex mutex;
    int steps = 0;
    QStringList unlisted;
    auto check = [&] {
        const QString log = target + "Uninst.isu";
        QStringList files = uninstallEntries(log, "Files");
        const QStringList shortcuts = uninstallEntries(log, "Shortcut");
        const QStringList servers = uninstallEntries(log, "Regsvr32");
        const QStringList registry = uninstallEntries(log, "Registry");
        QStringList missing;
        // The install folder and the levels above it that Setup makes never stand without the
        // log that lists them; only the folder they are made in under a temporary name may (a
        // kill leaves it, the next run replaces it). The uninstall pair lists neither itself
        // nor the uninstaller.
        const QString staging = programFiles + "/.opt" + TSetupRule::NewFolderSuffix;
        for (const QString &path : everythingBelow(programFiles))
            if (path != staging && !path.startsWith(staging + "/") &&
                !(path + "/").startsWith(target) && !files.contains(path))
                missing.append(path);
        if (QFileInfo::exists(target) && !files.contains(target)) missing.append(target);
        for (const QString &path : everythingBelow(target))
            if (path != log && path != target + "Uninst" && !files.contains(path))
                missing.append(path);
        // A server's copy into the system folder goes through a temporary file there too.
        for (const QString &path : everythingBelow(systemDir))
            if (!servers.contains(path) && !files.contains(path)) missing.append(path);
        for (const QString &path : everythingBelow(apps) + everythingBelow(home + "/Desktop"))
            if (!shortcuts.contains(path)) missing.append(path);
        for (const auto &k : keys) {
            const QString value = registryText(k.root, k.key, k.value);
            const QString line = QStringLiteral("Root:%1; Subkey:%2").arg(k.rootName, k.key);
            if (value != "<no key>" && !registry.contains(line)) missing.append(line);
            if (value != "<no key>" && value != "<no value>" &&
                !registry.contains(line + "; ValueName:" + k.value))
                missing.append(line + "; ValueName:" + k.value);
        }
        std::lock_guard<std::mutex> lock(mutex);
        ++steps;
        for (const QString &m : missing)
            unlisted.append(QStringLiteral("after step %1: %2").arg(steps).arg(m));
    };
    CorvaleGlobal::SetStepObserver(check);
    run();
    QString error;
    const bool actions = rule->RunInstallActions(&error);
    CorvaleGlobal::SetStepObserver({});
    ASSERT_TRUE(actions) << error.toStdString();
    EXPECT_EQ(receiver.messages.back(), done());
    EXPECT_TRUE(rule->Log().Problems().isEmpty())
        << rule->Log().Problems().join('\n').toStdString();
    EXPECT_GT(steps, 30);
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join('\n').toStdString();
    // And at the end, when nothing more is made.
    unlisted.clear();
    check();
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(home + "/Desktop/Quorva.desktop"));
    EXPECT_TRUE(QFileInfo::exists(systemDir + "/Shared.so"));
}

TEST_F(CopyThread, AFolderLeftUnderItsTemporaryNameIsReplaced)
{
    // A kill left the install folder half made under its temporary name, with a log in it.
    const QString staging = programFiles + "/.Quorva" + TSetupRule::NewFolderSuffix;
    writeFile(staging + "/Uninst.isu", "[Files]\r\nleft=\r\n");
    writeFile(source + "/one", "1");
    load("one\r\n");
    run();
    EXPECT_EQ(receiver.messages.back(), done());
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_EQ(uninstallFiles(), (QStringList{target, target + "one"}));
}

namespace {

// A language file in which every text is only its key between marks and its placeholders, for
// every key the installer has: whatever the installer shows is then made of marks, paths,
// numbers and the rules file's own lines. Anything else left over is a text that does not come
// from the language file (an English reason, a built-in text of a key the file lacks).
QByteArray markedLanguage()
{
    QMap<QString, QMap<QString, QString>> sections;
    for (const SetupTexts::Entry &e : SetupTexts::All())
        sections[e.section][e.key] = QString::fromUtf8(e.builtIn);
    QFile payload(qEnvironmentVariable("QUORVA_TEST_DATA") + "/SetupSrc/payload/DefLang.ini");
    EXPECT_TRUE(payload.open(QIODevice::ReadOnly));
    QString section;
    for (const QString &line : QString::fromUtf8(payload.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith('[')) section = t.mid(1, t.size() - 2);
        const qsizetype eq = t.indexOf('=');
        if (!section.isEmpty() && eq > 0 && !t.startsWith(';'))
            sections[section][t.left(eq)] = t.mid(eq + 1);
    }
    QByteArray file;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        file += "[" + s.key().toUtf8() + "]\r\n";
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            QString value = "<<" + k.key() + ">>";
            for (const char *p : {"%1", "%2", "%3"})
                if (k->contains(p)) value += QStringLiteral(" ") + p + " ";
            file += k.key().toUtf8() + "=" + value.toUtf8() + "\r\n";
        }
    }
    return file;
}

// What is left of a shown text without its marks, the given data, paths, numbers, blanks and
// punctuation.
QString leftOver(QString shown, const QStringList &data)
{
    for (const QString &d : data)
        shown.remove(d);
    shown.remove(QRegularExpression("<<\\w+>>"));
    shown.remove(QRegularExpression("/\\S*"));
    shown.remove(QRegularExpression("[\\d\\s\\p{P}\\p{S}]"));
    return shown;
}

} // namespace

TEST_F(CopyThread, EveryTextShownComesFromTheLanguageFile)
{
    writeFile(source + "/one", "1");
    writeFile(source + "/big.so", QByteArray(5000, 'b'));
    writeFile(source + "/x.so", "x");
    const QString outside = tmp.filePath("outside");
    QDir().mkpath(outside);
    const QByteArray registry =
        "[Registry]\r\n"
        "ROOT:HKEY_NOWHERE;SUBKEY:Software\\Tarquell;VALUETYPE:STRING;VALUENAME:a;VALUEDATA:b\r\n"
        "ROOT:HKEY_CURRENT_USER;SUBKEY:Software\\Tarquell;VALUETYPE:DWORD;VALUENAME:n;"
        "VALUEDATA:many\r\n";
    struct
    {
        const char *name;
        QByteArray rules; // after [Files]
        std::function<void()> prepare;
        int answer;
        bool fullDisk;
    } cases[] = {
        {"a missing source, ignored, then the registry refuses a number",
         "gone.so\r\none\r\n" + registry, [] {}, win::vbIgnore, false},
        {"a full disk", "big.so\r\n", [] {}, win::vbAbort, false},
        {"a folder level that is a file", "x.so=one\\x.so\r\none\r\n",
         [&] { writeFile(target + "one", "file"); }, win::vbIgnore, false},
        {"a link planted in the install folder", "x.so=sub\\x.so\r\none\r\n",
         [&] {
             QDir().mkpath(target);
             QFile::link(outside, target + "sub");
         },
         win::vbIgnore, false},
        {"a line that leaves the install folder", "x.so=..\\x.so\r\none\r\nLang\\..\\..\\\r\n",
         [] {}, win::vbIgnore, false},
        {"an install folder that cannot be made", "one\r\n",
         [&] { writeFile(programFiles + "/Quorva", "file"); }, win::vbIgnore, false},
        {"nothing installed", "gone.so\r\n", [] {}, win::vbIgnore, false},
        {"no file to install", "", [] {}, win::vbIgnore, false},
    };
    cases[1].fullDisk = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(programFiles + "/Quorva");
        QDir(programFiles + "/Quorva").removeRecursively();
        receiver.messages.clear();
        prompts.clear();
        c.prepare();
        load(c.rules);
        writeFile(language->FileName(), markedLanguage());
        QStringList shown;
        {
            // Files may not grow past 1000 bytes, as on a full disk (the logs stay below).
            std::optional<FileSizeLimit> limit;
            if (c.fullDisk) limit.emplace(1000);
            run([&](const QString &, int) { return c.answer; });
        }
        shown << prompts << abortMessage;
        if (receiver.messages.back() == done()) {
            QString error;
            rule->RunInstallActions(nullptr, &error);
            shown << error;
        }
        shown << rule->Log().ShownProblems();
        shown.removeAll(QString());
        EXPECT_FALSE(shown.isEmpty());
        QStringList data = QString::fromUtf8(c.rules).split("\r\n");
        data.removeAll(QString());
        // The rules file's own names: a registry value, a section.
        data << "HKEY_CURRENT_USER\\Software\\Tarquell\\n"
             << "many"
             << "Registry";
        for (const QString &text : shown)
            EXPECT_EQ(leftOver(text, data), QString()) << text.toStdString();
    }
}

TEST_F(CopyThread, TheShippedLanguageFileHasEveryText)
{
    QFile payload(qEnvironmentVariable("QUORVA_TEST_DATA") + "/SetupSrc/payload/DefLang.ini");
    ASSERT_TRUE(payload.open(QIODevice::ReadOnly));
    payload.close();
    const IniFile shipped(payload.fileName());
    for (const SetupTexts::Entry &e : SetupTexts::All())
        EXPECT_EQ(shipped.ReadString(e.section, e.key, "<missing>"), QString::fromUtf8(e.builtIn))
            << e.key;
}

TEST(SetupTexts, CommonSystemErrorsAreTranslated)
{
    const struct
    {
        int error;
        const char *shown;
    } cases[] = {
        {ENOENT, "文件或文件夹不存在"}, {EACCES, "没有权限"},     {EPERM, "没有权限"},
        {ENOSPC, "磁盘空间不足"},       {EDQUOT, "磁盘空间不足"}, {EROFS, "文件系统是只读的"},
        {EISDIR, "这是一个文件夹"}};
    for (const auto &c : cases)
        EXPECT_EQ(SetupTexts::Reason(nullptr, c.error), QString::fromUtf8(c.shown)) << c.error;
    // Any other keeps the system's words, inside the translated text.
    EXPECT_TRUE(SetupTexts::Reason(nullptr, EIO).startsWith(QString::fromUtf8("系统错误（")));
    EXPECT_TRUE(SetupTexts::Reason(nullptr, EIO).contains("errno 5"));
}
