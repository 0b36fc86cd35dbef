#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <functional>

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
    struct Host
    {
        // Contact with a web or mail address (the links).
        std::function<void(const QString &target)> contact;
        // Contact with the language file's author.
        std::function<void()> contactAuthor;
        std::function<void()> editLanguageFile;
        std::function<void()> donate;
        std::function<void()> sysInfo;
        // Whether the donation dialog was opened for this version already.
        std::function<bool()> donationAsked;
        std::function<int(const QString &prompt, int style)> msgBox;
    };

    AboutBox(Content content, Host host, QWidget *parent = nullptr);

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
    Host m_host;
    QLabel *m_title;
    QLabel *m_files;
    QLabel *m_amount;
    QLabel *m_author;
    QPushButton *m_sysInfo;
    bool m_closing = false;
    bool m_skipQuestion = false;
};

} // namespace Dravik::Gui
