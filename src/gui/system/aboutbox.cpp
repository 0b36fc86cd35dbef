/*
 * Builds the non-modal about dialog from a Content value and sends its clicks to an Actions
 * object. The grid has the picture and, below it, the donation picture in column 0; title,
 * version, description, statistics, three links, legal notice and buttons fill columns 1 and 2.
 * Each link passes its index to clickLink. A click on the donation picture closes the box without
 * the donation question and then donates. done closes the box only once; it hides the box first
 * and, if the donation question has not yet been asked for this version, asks it before the dialog
 * finishes.
 */
#include "system/aboutbox.h"

#include "engine/interaction.h"
#include "system/contact.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dravik::Gui {

namespace {

// A label that reports clicks, with the hand pointer of a link.
class ClickLabel : public QLabel
{
public:
    explicit ClickLabel(std::function<void()> onClick, QWidget *parent = nullptr)
        : QLabel(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The click fires only when the left button is released inside the label. Dragging off the
        // label before releasing cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// The label is made with the dialog as its parent, so the dialog owns and deletes it.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text: an "&" in the title shows as itself.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

AboutBox::AboutBox(Content content, Actions &actions, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_content(std::move(content))
    , m_actions(actions)
{
    setWindowTitle(QStringLiteral("About ") + m_content.title);
    setModal(false);
    auto *grid = new QGridLayout(this);

    auto *picture = new QLabel(this);
    picture->setPixmap(m_content.picture);
    // The picture spans rows 0 to 2 of column 0. The donation picture below it takes rows 3 to 6.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    m_title = plainLabel(m_content.title, this);
    QFont big = m_title->font();
    // The title is 6 points larger than the default font and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_title->setFont(big);
    grid->addWidget(m_title, 0, 1, 1, 2);
    grid->addWidget(plainLabel(QStringLiteral("Version ") + m_content.version, this), 1, 1, 1, 2);
    grid->addWidget(plainLabel(m_content.description, this), 2, 1, 1, 2);

    grid->addWidget(plainLabel(QStringLiteral("Your translations"), this), 3, 1);
    m_files = plainLabel(QString::number(m_content.translatedFiles) + QStringLiteral(" Files"), this);
    m_amount = plainLabel(System::formatTranslatedAmount(m_content.translatedBytes), this);
    grid->addWidget(m_files, 4, 1);
    grid->addWidget(m_amount, 4, 2);

    // The index is captured for each link, so each label calls clickLink with its own index. The
    // text takes the palette's link colour.
    const auto link = [this](int index, const QString &text, const QString &tip) {
        auto *label = new ClickLabel([this, index] { clickLink(index); }, this);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setToolTip(tip);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
        return label;
    };
    grid->addWidget(plainLabel(QStringLiteral("URL:"), this), 5, 1);
    grid->addWidget(link(0, m_content.homePage, QStringLiteral("Go to the webpage...")), 5, 2);
    grid->addWidget(plainLabel(QStringLiteral("@:"), this), 6, 1);
    grid->addWidget(link(1, m_content.makerMail, QStringLiteral("Send me a mail...")), 6, 2);
    // When there is an author, the text holds at least ": ", so it is never empty. Only the edit
    // case can give an empty label.
    if (!m_content.languageAuthor.isEmpty()) {
        m_author = link(2,
            m_content.authorLabel + QStringLiteral(": ") + m_content.languageAuthor + QLatin1Char(' ')
                + m_content.languageComment,
            QStringLiteral("Contact ") + m_content.languageAuthor);
    } else {
        m_author = link(2, m_content.editLabel, QStringLiteral("Edit now"));
    }
    m_author->setWordWrap(true);
    grid->addWidget(m_author, 7, 1, 1, 2);
    // The author row is hidden when it has no text. With no author and an empty editLabel, the row
    // is not shown.
    m_author->setVisible(!m_author->text().isEmpty());
    grid->addWidget(plainLabel(m_content.legalNotice, this), 8, 1, 1, 2);

    auto *donation = new ClickLabel([this] { clickDonation(); }, this);
    donation->setPixmap(m_content.donationPicture);
    donation->setToolTip(
        QStringLiteral("Please! Click here and make a small donation if you like this software. "
                       "That would make me HAPPY :-)"));
    grid->addWidget(donation, 3, 0, 4, 1, Qt::AlignTop);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    m_sysInfo = new QPushButton(QStringLiteral("&System Info"), this);
    connect(m_sysInfo, &QPushButton::clicked, this, [this] { m_actions.startSysInfo(); });
    grid->addWidget(m_sysInfo, 9, 1);
    grid->addWidget(ok, 9, 2, Qt::AlignRight);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutBox::titleText() const
{
    return m_title->text();
}

QString AboutBox::filesText() const
{
    return m_files->text();
}

QString AboutBox::amountText() const
{
    return m_amount->text();
}

QString AboutBox::authorText() const
{
    return m_author->text();
}

void AboutBox::clickLink(int index)
{
    // The label text for index 2 depends on languageAuthor, but the action depends on authorMail.
    // For example, an author with no mail shows the contact text, yet a click opens the language
    // file editor. Indexes other than 0 to 2 do nothing.
    if (index == 0)
        m_actions.contact(m_content.homePage);
    else if (index == 1)
        m_actions.contact(m_content.makerMail);
    else if (index == 2 && m_content.authorMail.isEmpty())
        m_actions.editLanguageFile();
    else if (index == 2)
        m_actions.contactAuthor();
}

void AboutBox::clickDonation()
{
    // This is set before done so the closing question is skipped. donate runs after the box has
    // closed.
    m_skipQuestion = true;
    done(QDialog::Accepted);
    m_actions.donate();
}

void AboutBox::done(int result)
{
    // A second call returns at once, so the box asks the question at most once and closes once.
    if (m_closing)
        return;
    m_closing = true;
    // The box is hidden before the question's dialog opens.
    hide();
    // Once a version, closing asks for a donation.
    if (!m_skipQuestion && !m_actions.donationAsked()
        && m_actions.ask(m_content.donationQuestion, Zelmar::MsgBox::OkCancel | Zelmar::MsgBox::Information)
            == Zelmar::MsgBox::IdOk)
        m_actions.donate();
    // The base class finishes the dialog only after any donation question has been answered.
    QDialog::done(result);
}

} // namespace Dravik::Gui
