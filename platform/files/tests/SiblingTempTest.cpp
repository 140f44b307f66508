#include "platform/files/SiblingTemp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

TEST(SiblingTemp, KnowsOnlyTheTargetsOwnTemporaryNames)
{
    const QString target = QStringLiteral("订单.xlsx");
    struct
    {
        const char *entry;
        bool temp;
    } cases[] = {
        {".订单.xlsx.1abcdef", true},
        {".订单.xlsx.zik0zk", true},         // 2^31, the smallest tag
        {".订单.xlsx.1z141z3", true},        // 2^32 - 1, the largest
        {".订单.xlsx.1abcdef.Ab3dE9", true}, // the zip library's temporary of ours
        {".订单.xlsx.zik0zj", false},        // below 2^31
        {".订单.xlsx.1z141z4", false},       // above 2^32 - 1
        {".订单.xlsx.01abcde", false},       // a leading zero: never written so
        {".订单.xlsx.1ABCDEF", false},
        {".订单.xlsx.backup", false},
        {".订单.xlsx.backup1", false},
        {"订单.xlsx.1abcdef", false}, // not hidden
        {".订单.xlsx.1abcdef.tmp", false},
        {".订单.xlsx.1abcdef.Ab3dE", false},
        {".订单.xlsx.1abcdef.Ab3dE9.1", false},
        {".x订单.xlsx.1abcdef", false},
        {".单.xlsx.1abcdef", false},
        {".订单.xlsx", false},
        {".订单.xlsx.", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiblingTemp::isTempOf(target, QString::fromUtf8(c.entry)), c.temp) << c.entry;
    for (int i = 0; i < 50; ++i) {
        const QString name =
            QFileInfo(SiblingTemp::nameFor(QStringLiteral("/x/") + target)).fileName();
        EXPECT_TRUE(SiblingTemp::isTempOf(target, name)) << name.toStdString();
    }
}

void make(const QString &path, bool old)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
    f.close();
    if (!old) return;
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(SiblingTemp, RemovesOnlyStaleRegularFilesOfItsOwnNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("订单.xlsx"));
    make(target, true);
    auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    make(at(".订单.xlsx.1abcdef"), true);
    make(at(".订单.xlsx.1abcdef.Ab3dE9"), true);
    make(at(".订单.xlsx.1bcdefg"), false); // being written by a save running now
    make(at(".订单.xlsx.backup"), true);   // the user's
    make(at(".other.xlsx.1abcdef"), true); // another file's
    make(at("elsewhere"), true);
    ASSERT_TRUE(QFile::link(at("elsewhere"), at(".订单.xlsx.1cdefgh")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".订单.xlsx.1defghi")));

    EXPECT_EQ(SiblingTemp::removeLeftovers(target), 2);
    QStringList left =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    EXPECT_EQ(left, (QStringList{
                        QStringLiteral(".other.xlsx.1abcdef"), QStringLiteral(".订单.xlsx.1bcdefg"),
                        QStringLiteral(".订单.xlsx.1cdefgh"), QStringLiteral(".订单.xlsx.1defghi"),
                        QStringLiteral(".订单.xlsx.backup"), QStringLiteral("elsewhere"),
                        QStringLiteral("订单.xlsx")}));
    EXPECT_TRUE(QFileInfo::exists(at("elsewhere")));
}

TEST(SiblingTemp, WriteReplacesTheFileAndKeepsItsMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("base.vrk"));
    make(target, false);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    make(dir.filePath(QStringLiteral(".base.vrk.1abcdef")), true);
    QString why;
    ASSERT_TRUE(SiblingTemp::write(target, "[A]\r\nx=1\r\n", &why)) << why.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[A]\r\nx=1\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"base.vrk"});

    // A folder that cannot be written in: the file stays as it was.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
        EXPECT_FALSE(SiblingTemp::write(target, "other", &why));
        EXPECT_FALSE(why.isEmpty());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        f.seek(0);
        EXPECT_EQ(f.readAll(), QByteArray("[A]\r\nx=1\r\n"));
    }
}

} // namespace
