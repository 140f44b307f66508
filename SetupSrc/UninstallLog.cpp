#include "SetupSrc/UninstallLog.h"

#include "SetupSrc/Include/CorvaleGlobal.h"
#include "platform/text/AnsiText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

bool isHeader(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString headerName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// The key of an entry line; null for a blank, comment or header line.
QString entryKey(const QString &trimmed)
{
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || isHeader(trimmed))
        return QString();
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    return (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
}

// A key or section that could forge or hide a line is refused, as the profile functions do.
bool holdsLineBreak(const QString &text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0) ||
            c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            return true;
    return false;
}

} // namespace

// The file as lines, each with its own line end, so that a change adds lines and leaves every
// other byte as it was.
struct UninstallLog::Text
{
    struct Line
    {
        QString text;
        QString end;
    };
    std::vector<Line> lines;
    bool bom = false;
    bool exists = false;

    void parse(const QByteArray &bytes, bool *exact)
    {
        bom = bytes.startsWith(Utf8Bom);
        const QString all = AnsiText::decode(bytes, exact);
        qsizetype start = 0;
        while (start < all.size()) {
            qsizetype i = start;
            while (i < all.size() && all[i] != QLatin1Char('\r') && all[i] != QLatin1Char('\n'))
                ++i;
            Line line{all.mid(start, i - start), QString()};
            if (i < all.size()) {
                const bool crlf = all[i] == QLatin1Char('\r') && i + 1 < all.size() &&
                                  all[i + 1] == QLatin1Char('\n');
                line.end = all.mid(i, crlf ? 2 : 1);
                i += crlf ? 2 : 1;
            }
            lines.push_back(line);
            start = i;
        }
    }

    QString lineEnd() const
    {
        for (const Line &l : lines)
            if (!l.end.isEmpty()) return l.end;
        return QStringLiteral("\r\n");
    }

    int findSection(const QString &section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const QString t = lines[i].text.trimmed();
            if (isHeader(t) && headerName(t).compare(section.trimmed(), Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    bool contains(const QString &section, const QString &key) const
    {
        const int header = findSection(section);
        if (header < 0) return false;
        for (size_t i = size_t(header) + 1; i < lines.size(); ++i) {
            const QString t = lines[i].text.trimmed();
            if (isHeader(t)) break;
            if (entryKey(t).compare(key.trimmed(), Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    }

    // Adds the entry after the section's last entry, or the section at the end; false when the
    // key is there already.
    bool add(const QString &section, const QString &key, const QString &value)
    {
        if (contains(section, key)) return false;
        const QString end = lineEnd();
        const QString entry = key + QLatin1Char('=') + value;
        int header = findSection(section);
        if (header < 0) {
            if (!lines.empty() && lines.back().end.isEmpty()) lines.back().end = end;
            lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), end});
            lines.push_back({entry, end});
            return true;
        }
        size_t at = size_t(header) + 1;
        for (size_t i = at; i < lines.size(); ++i) {
            const QString t = lines[i].text.trimmed();
            if (isHeader(t)) break;
            if (!entryKey(t).isEmpty()) at = i + 1;
        }
        if (at == lines.size() && !lines.empty() && lines.back().end.isEmpty())
            lines.back().end = end;
        lines.insert(lines.begin() + qsizetype(at), {entry, end});
        return true;
    }

    bool remove(const QString &section, const QString &key)
    {
        const int header = findSection(section);
        if (header < 0) return false;
        for (size_t i = size_t(header) + 1; i < lines.size(); ++i) {
            const QString t = lines[i].text.trimmed();
            if (isHeader(t)) break;
            if (entryKey(t).compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
                lines.erase(lines.begin() + qsizetype(i));
                return true;
            }
        }
        return false;
    }

    QByteArray bytes() const
    {
        QString all;
        for (const Line &l : lines)
            all += l.text + l.end;
        QByteArray out = AnsiText::encode(all);
        if (bom) out.prepend(Utf8Bom);
        return out;
    }
};

bool UninstallLog::load(Text &text, QString *problem) const
{
    // The installer's own file: a link or pipe planted in its place is removed, never used.
    if (!CorvaleGlobal::ClearForOwnFile(m_fileName)) {
        if (problem) *problem = QStringLiteral("%1 is no file").arg(m_fileName);
        return false;
    }
    QFile file(m_fileName);
    if (!file.exists()) return true;
    if (file.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem =
                QStringLiteral("%1 cannot be read: %2")
                    .arg(m_fileName, file.size() > MaxFileSize ? QStringLiteral("it is too large")
                                                               : file.errorString());
        return false;
    }
    bool exact = true;
    text.parse(file.readAll(), &exact);
    text.exists = true;
    // Rewriting bytes that do not decode would turn them into other characters.
    if (!exact) {
        if (problem) *problem = QStringLiteral("%1 holds bytes that are no text").arg(m_fileName);
        return false;
    }
    return true;
}

bool UninstallLog::save(const Text &text, QString *problem, CorvaleGlobal::IoFailure *failure) const
{
    return CorvaleGlobal::ReplaceFileContents(m_fileName, text.bytes(), TempFileName(), problem,
                                              failure);
}

bool UninstallLog::Begin(const QByteArray *templateBytes, const QStringList &files,
                         QString *problem, CorvaleGlobal::IoFailure *failure)
{
    Text text;
    if (!load(text, problem)) return false;
    bool changed = false;
    if (templateBytes) {
        Text shipped;
        bool exact = true;
        shipped.parse(*templateBytes, &exact);
        if (!text.exists) {
            text = shipped;
            changed = true;
        } else {
            // An earlier install's log keeps its entries; the template adds the ones it lacks.
            QString section;
            for (const Text::Line &l : shipped.lines) {
                const QString t = l.text.trimmed();
                if (isHeader(t)) {
                    section = headerName(t);
                    continue;
                }
                const QString key = entryKey(t);
                if (key.isEmpty() || section.isEmpty()) continue;
                const qsizetype eq = t.indexOf(QLatin1Char('='));
                changed |= text.add(section, key, eq < 0 ? QString() : t.mid(eq + 1).trimmed());
            }
        }
    }
    // The temporary file is listed before it is first made.
    const QString section = QStringLiteral("Files");
    for (qsizetype i = 0; i < files.size(); ++i) {
        changed |= text.add(section, files[i].trimmed(), QString());
        if (i == 0) changed |= text.add(section, ListedTempFileName(), QString());
    }
    changed |= text.add(section, ListedTempFileName(), QString());
    return !changed || save(text, problem, failure);
}

bool UninstallLog::Add(const QString &section, const QString &item, QString *problem)
{
    const QString key = item.trimmed();
    if (holdsLineBreak(section) || section.contains(QLatin1Char(']')) || holdsLineBreak(item) ||
        key.isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('[')) ||
        key.startsWith(QLatin1Char(';'))) {
        if (problem) *problem = QStringLiteral("the entry cannot be written as a key");
        return false;
    }
    Text text;
    if (!load(text, problem)) return false;
    bool changed = false;
    if (!text.contains(QStringLiteral("Files"), ListedTempFileName()))
        changed |= text.add(QStringLiteral("Files"), ListedTempFileName(), QString());
    changed |= text.add(section, key, QString());
    return !changed || save(text, problem);
}

bool UninstallLog::Remove(const QString &section, const QString &item, QString *problem)
{
    Text text;
    if (!load(text, problem)) return false;
    return !text.remove(section, item) || save(text, problem);
}

bool UninstallLog::Contains(const QString &section, const QString &item) const
{
    Text text;
    return load(text, nullptr) && text.contains(section, item);
}
