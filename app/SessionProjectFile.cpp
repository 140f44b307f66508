#include "app/SessionProjectFile.h"

#include "app/SessionFields.h"
#include "core/ModFile.h"
#include "core/ProcessGlobals.h"
#include "engine/SessionSettings.h"

SessionProjectFile::SessionProjectFile() = default;
SessionProjectFile::~SessionProjectFile() = default;

QString SessionProjectFile::templatePath()
{
    return AppPathOrDefault() + QStringLiteral("base.vrk");
}

void SessionProjectFile::setName(const QString &name, bool untitled)
{
    m_Name = name;
    m_Untitled = untitled;
    if (!m_Settings) m_Settings = std::make_unique<SessionSettings>();
    // An untitled session has no file of its own: it reads the template, whatever files of its
    // name may lie about.
    m_Settings->setFilePath(untitled ? templatePath() : name);
}

QString SessionProjectFile::filePath() const
{
    return m_Settings ? m_Settings->filePath() : QString();
}

QString SessionProjectFile::folder() const
{
    return m_Settings ? m_Settings->folder() : QString();
}

bool SessionProjectFile::hasOwnFile() const
{
    // An untitled session, or one whose file was missing, reads the template instead.
    return !m_Untitled && SessionSettings::isSameFile(filePath(), m_Name);
}

QString SessionProjectFile::userFilesFolder(const SessionFields &fields) const
{
    if (hasOwnFile() && ModFile::FileExists(m_Name)) return folder();
    return m_Settings ? fields.workbookFolder(*m_Settings) : QString();
}

void SessionProjectFile::read()
{
    m_Settings->Read(templatePath(), m_Untitled);
}

bool SessionProjectFile::write(const SessionFields &fields, int page)
{
    m_SaveError.clear();
    if (!m_Settings || m_Settings->filePath().isEmpty()) return false;
    // A session that reads the template (untitled, or its file has gone) never writes it.
    if (m_Untitled || m_Settings->filePath() != m_Name) return false;
    // The values the window shows are the ones saved, also when no comparison has taken them
    // yet (a save from the menu, or at closing).
    fields.store(*m_Settings, page);
    if (m_Settings->Write()) return true;
    m_SaveError = m_Settings->writeError();
    return false;
}

void SessionProjectFile::moveTo(const QString &path, SessionFields &fields, int page)
{
    // Workbook names are relative to the project's folder: a project saved into another folder
    // keeps pointing at the same workbooks.
    fields.store(*m_Settings, page);
    m_Settings->moveTo(path);
    for (Side side : kBothSides)
        fields.setText(SessionFields::field(side, SessionFields::File),
                       m_Settings->side(isLeft(side)).fileName);
}

bool SessionProjectFile::writeTemplate()
{
    // Naming its workbooks and report folder by full paths; a failed replace leaves the old
    // template whole, and a read-only one is kept as its owner wants.
    return m_Settings->WriteTemplate(templatePath());
}

QString SessionProjectFile::writeError() const
{
    return m_Settings ? m_Settings->writeError() : QString();
}

void SessionProjectFile::close()
{
    m_Settings.reset();
}
