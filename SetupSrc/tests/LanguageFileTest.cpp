#include "SetupSrc/Include/TKoIniFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UserTexts.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Setup's built-in texts are English; a Chinese user reads the payload's "DefLang.ini". Every
// message key the wizard and the copy thread look up must therefore have a Chinese text there,
// or that message reaches the user in English. The keys are taken from the sources, so a
// message added later is checked without this test being told.
TEST(SetupLanguageFile, EveryMessageKeyHasAChineseTextInThePayload)
{
    const QString folder = TestFiles::path(QStringLiteral("SetupSrc"));
    // Text(QStringLiteral("str_...")) reads section frmMain; the copy thread reads [Install].
    const QRegularExpression frmMainKey(
        QStringLiteral("\\bText\\(\\s*QStringLiteral\\(\"(str_\\w+)\"\\)"));
    const QRegularExpression installKey(QStringLiteral(
        "ReadString\\(\\s*QStringLiteral\\(\"Install\"\\),\\s*QStringLiteral\\(\"(\\w+)\"\\)"));
    // The table of texts with Chinese defaults: {"Section", "key", "text"}.
    const QRegularExpression tableKey(QStringLiteral("\\{\"(\\w+)\",\\s*\"(\\w+)\","));
    QStringList keys; // "section/key"
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.cpp")}, QDir::Files)) {
        const QString source = QString::fromUtf8(TestFiles::read(folder + QLatin1Char('/') + name));
        for (auto it = frmMainKey.globalMatch(source); it.hasNext();)
            keys.append(QStringLiteral("frmMain/") + it.next().captured(1));
        for (auto it = installKey.globalMatch(source); it.hasNext();)
            keys.append(QStringLiteral("Install/") + it.next().captured(1));
        for (auto it = tableKey.globalMatch(source); it.hasNext();) {
            const auto match = it.next();
            keys.append(match.captured(1) + QLatin1Char('/') + match.captured(2));
        }
    }
    keys.removeDuplicates();
    // The scan still finds the lookups: the invalid folder, the copy failure, the quit question.
    for (const char *known :
         {"frmMain/str_invalid_folder", "frmMain/str_quit_query", "Install/CopyOneFailedPrompt"})
        EXPECT_TRUE(keys.contains(QLatin1String(known))) << known;

    TKoIniFile language(folder + QStringLiteral("/payload/DefLang.ini"));
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const QString &key : std::as_const(keys)) {
        const QString text = language.ReadString(key.section(QLatin1Char('/'), 0, 0),
                                                 key.section(QLatin1Char('/'), 1), QString());
        EXPECT_TRUE(text.contains(chinese)) << key.toStdString() << " = " << text.toStdString();
        EXPECT_TRUE(UserTexts::unexpectedEnglish(text).isEmpty())
            << key.toStdString() << " = " << text.toStdString();
    }
}

} // namespace
