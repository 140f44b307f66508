#pragma once

#include <QString>
#include <memory>

class SessionFields;
class SessionSettings;

// A session's project file: its name (a ".vrk" path, or "New Project n" for an untitled
// session), the settings that read and write it, and saving under the same or a new name. An
// untitled session, or one whose file was missing, reads the template "base.vrk" beside the
// program and never writes it. The session window shows what it reads and asks the user.
class SessionProjectFile
{
public:
    SessionProjectFile();
    ~SessionProjectFile();

    // The template of new sessions, beside the program.
    static QString templatePath();

    // Names the project and points the settings at the file they read.
    void setName(const QString &name, bool untitled);
    const QString &name() const { return m_Name; }
    bool isUntitled() const { return m_Untitled; }
    // Null before the first name and after close().
    SessionSettings *settings() const { return m_Settings.get(); }
    // The path the settings point at: the project itself, or the template.
    QString filePath() const;
    // The settings' folder with its trailing "/", "" when they have no path.
    QString folder() const;
    // True when the settings point at the session's own project file.
    bool hasOwnFile() const;
    // The project's own folder once it is saved, else the folder of a workbook the fields name
    // that exists; "" when neither.
    QString userFilesFolder(const SessionFields &fields) const;

    // Reads the project (or the template) into the settings.
    void read();
    // Writes the fields and the page shown into the project's own file; false when the session
    // has none or the write failed (then saveError() says why).
    bool write(const SessionFields &fields, int page);
    // Takes the fields and moves the settings to a new path (the project is named there with
    // setName): workbook names are made relative to the new folder, and the fields take them.
    void moveTo(const QString &path, SessionFields &fields, int page);
    // The saved project becomes the template of new sessions; false when it could not be
    // replaced (the old one is then whole), with the reason in writeError().
    bool writeTemplate();
    QString writeError() const;
    QString saveError() const { return m_SaveError; }
    void clearSaveError() { m_SaveError.clear(); }
    void close();

private:
    QString m_Name;
    bool m_Untitled = false;
    QString m_SaveError;
    std::unique_ptr<SessionSettings> m_Settings;
};
