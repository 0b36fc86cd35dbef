/*
 * Edits TranslationOptions in a dialog. The constructor fills the fields from the options, and
 * updateFields enables only the address and key fields of the chosen engine. apply checks the
 * input, writes it to the options, saves them and then stores any typed API key. accept closes the
 * dialog only when apply succeeds; otherwise the problem found first stays shown in red under the
 * form. The options are changed only after the chosen address and every server line have passed
 * their checks.
 */
#include "ui/translationsettingsdialog.h"

#include "engine/pool/poolmember.h"
#include "engine/translationoptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace Dravik::Zelmar {

namespace {

// Any name other than apy and libretranslate is captioned as the local engine.
QString engineCaption(const QString &name)
{
    if (name == QLatin1String("apy"))
        return TranslationSettingsDialog::tr("Apertium server (APy)");
    if (name == QLatin1String("libretranslate"))
        return TranslationSettingsDialog::tr("LibreTranslate server");
    return TranslationSettingsDialog::tr("Apertium on this computer");
}

// A server address must be http or https with a host.
bool usableUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

TranslationSettingsDialog::TranslationSettingsDialog(TranslationOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    setWindowTitle(tr("Translation settings"));
    m_engine = new QComboBox(this);
    for (const QString &name : TranslationOptions::engineNames())
        m_engine->addItem(engineCaption(name), name);
    // findData returns -1 for a stored engine that is not in the list, and max then selects the
    // first entry.
    m_engine->setCurrentIndex(std::max(0, m_engine->findData(options.engine())));

    m_apyUrl = new QLineEdit(options.apyUrl(), this);
    m_libreUrl = new QLineEdit(options.libreTranslateUrl(), this);
    m_apiKey = new QLineEdit(this);
    m_apiKey->setEchoMode(QLineEdit::Password);
    // The field starts empty; if it is still empty when apply runs, the stored key is left alone.
    m_apiKey->setPlaceholderText(tr("unchanged (kept in the keyring)"));
    m_chains = new QSpinBox(this);
    // The special text stands for 0, so the range is automatic or 1 to 64 chains.
    m_chains->setRange(0, 64);
    // Automatic: the command line takes one per core, the window one engine.
    m_chains->setSpecialValueText(tr("automatic"));
    m_chains->setToolTip(tr("Automatic: one per core for dravik translate, one engine in this window, "
                            "where each file is shown as it goes"));
    m_chains->setValue(options.jobChains());
    m_servers = new QPlainTextEdit(options.jobServers().join(u'\n'), this);
    m_servers->setPlaceholderText(
        tr("one a line: apy=http://host:2737,slots=2 or libretranslate=https://host"));
    m_servers->setTabChangesFocus(true);
    m_servers->setFixedHeight(m_servers->fontMetrics().lineSpacing() * 4 + 12);
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    auto *form = new QFormLayout;
    form->addRow(tr("Engine:"), m_engine);
    form->addRow(tr("Apertium server address:"), m_apyUrl);
    form->addRow(tr("LibreTranslate address:"), m_libreUrl);
    form->addRow(tr("LibreTranslate API key:"), m_apiKey);
    form->addRow(tr("Local chains for folder jobs:"), m_chains);
    form->addRow(tr("Servers for folder jobs:"), m_servers);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TranslationSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TranslationSettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    connect(m_engine, &QComboBox::currentIndexChanged, this, &TranslationSettingsDialog::updateFields);
    // This first call makes the enabled fields match the engine read from the options before any
    // change signal arrives.
    updateFields();
    resize(460, sizeHint().height());
}

void TranslationSettingsDialog::updateFields()
{
    const QString engine = m_engine->currentData().toString();
    m_apyUrl->setEnabled(engine == QLatin1String("apy"));
    m_libreUrl->setEnabled(engine == QLatin1String("libretranslate"));
    m_apiKey->setEnabled(engine == QLatin1String("libretranslate"));
}

QString TranslationSettingsDialog::problem() const
{
    // The text comes back even while the dialog is not shown, as when apply is called directly.
    return m_problem->isVisible() || !m_problem->text().isEmpty() ? m_problem->text() : QString();
}

void TranslationSettingsDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

bool TranslationSettingsDialog::apply()
{
    // Clears the previous problem, so a successful apply leaves none shown.
    showProblem(QString());
    const QString engine = m_engine->currentData().toString();
    // Only the chosen engine's address is checked; the other is stored trimmed as typed.
    if (engine == QLatin1String("apy") && !usableUrl(m_apyUrl->text())) {
        showProblem(tr("The Apertium server address must start with http:// or https:// and name a host."));
        return false;
    }
    if (engine == QLatin1String("libretranslate") && !usableUrl(m_libreUrl->text())) {
        showProblem(tr("The LibreTranslate address must start with http:// or https:// and name a host."));
        return false;
    }
    QStringList servers;
    // Blank lines are skipped. Each other line must parse as a server option, and the first that
    // fails stops apply with its parse error.
    for (const QString &line : m_servers->toPlainText().split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (const Result<PoolMember> member = parseServerOption(line.trimmed()); !member) {
            showProblem(member.errorMessage());
            return false;
        }
        servers << line.trimmed();
    }
    // setEngine can still refuse the name, and the other options are set only after it succeeds.
    if (const Status chosen = m_options.setEngine(engine); !chosen) {
        showProblem(chosen.errorMessage());
        return false;
    }
    m_options.setApyUrl(m_apyUrl->text().trimmed());
    m_options.setLibreTranslateUrl(m_libreUrl->text().trimmed());
    m_options.setJobChains(m_chains->value());
    m_options.setJobServers(servers);
    if (const Status saved = m_options.save(); !saved) {
        showProblem(saved.errorMessage());
        return false;
    }
    // The key goes to the keyring only when one was typed; the rest is saved even if that fails.
    if (!m_apiKey->text().isEmpty()) {
        if (const Status stored = m_options.setApiKey(m_apiKey->text()); !stored) {
            showProblem(
                tr("The settings were saved, but the API key was not: %1").arg(stored.errorMessage()));
            return false;
        }
        // The field is cleared only after the key was stored, so after a failure the typed key
        // stays for another try.
        m_apiKey->clear();
    }
    return true;
}

void TranslationSettingsDialog::accept()
{
    // A failed apply keeps the dialog open with its problem shown.
    if (apply())
        QDialog::accept();
}

} // namespace Dravik::Zelmar
