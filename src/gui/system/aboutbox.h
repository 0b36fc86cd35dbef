#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace Dravik::Gui {

// The about box: the program's identity, the translation statistics, the
// author of the current language file, and links to the home page, a mail to
// the maker, a mail to the language file's author (or editing the file when it
// names none), the donation picture and the system's information tool.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    struct Content
    {
        QString title;
        QString version;
        QString description;
        QString legalNotice;
        QString homePage;
        QString makerMail;
        qint64 translatedFiles = 0;
        qint64 translatedBytes = 0;
        // The current language file: its author's name and mail address, its
        // comment; authorLabel is message text 16, editLabel message text 17.
        QString languageAuthor;
        QString authorMail;
        QString languageComment;
        QString authorLabel;
        QString editLabel;
        // Message text 22: the donation question when closing.
        QString donationQuestion;
        QPixmap picture;
        QPixmap donationPicture;
    };
    // What the box's links and buttons ask of the program.
    class Actions
    {
    public:
        virtual ~Actions() = default;
        // Contact with a web or mail address (the links).
        virtual void contact(const QString &target) = 0;
        // Contact with the language file's author.
        virtual void contactAuthor() = 0;
        virtual void editLanguageFile() = 0;
        virtual void donate() = 0;
        virtual void startSysInfo() = 0;
        // Whether the donation dialog was opened for this version already.
        virtual bool donationAsked() const = 0;
        virtual int ask(const QString &prompt, int style) = 0;
    };

    AboutBox(Content content, Actions &actions, QWidget *parent = nullptr);

    // The captions, for tests and for the window's refresh.
    QString titleText() const;
    QString filesText() const;
    QString amountText() const;
    QString authorText() const;
    // A click on link 0 (home page), 1 (maker's mail) or 2 (language file author).
    void clickLink(int index);
    void clickDonation();
    QPushButton *sysInfoButton() const { return m_sysInfo; }

    void done(int result) override;

private:
    Content m_content;
    Actions &m_actions;
    QLabel *m_title;
    QLabel *m_files;
    QLabel *m_amount;
    QLabel *m_author;
    QPushButton *m_sysInfo;
    bool m_closing = false;
    bool m_skipQuestion = false;
};

} // namespace Dravik::Gui
